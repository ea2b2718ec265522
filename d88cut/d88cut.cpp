#include "d88cut/d88cut.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/identification.h"
#include "common/image_failure.h"
#include "common/standard_output.h"
#include "d88cut/archive_cut.h"
#include "d88cut/disk_mode.h"
#include "d88cut/extraction.h"
#include "d88cut/messages.h"
#include "d88cut/options.h"
#include "d88cut/output_files.h"
#include "d88cut/transfer_buffer.h"
#include "image/d88_image.h"
#include "input/image_input.h"
#include "platform/console.h"
#include "platform/folder.h"
#include "platform/system_error.h"

std::uint8_t transferBuffer[kTransferBufferSize];

namespace {

// Returns true iff the image has every disk the options name; otherwise
// says which one it lacks.
bool hasChosenDisks(const CutOptions& options, const char* name, int count) {
  const auto missing = std::find_if(options.disks.begin(), options.disks.end(),
                                    [count](int index) { return index >= count; });
  if (missing == options.disks.end()) return true;
  std::fprintf(stderr, "d88cut: no disk %d in %s, which holds %d disk%s\n", *missing, name, count,
               count == 1 ? "" : "s");
  return false;
}

}  // namespace

bool makeFolder(const std::string& folder) {
  const int error = ensureFolder(folder);
  if (error == 0) return true;
  std::fflush(stdout);
  std::fprintf(stderr, "d88cut: cannot write into %s: %s\n", folder.c_str(),
               systemErrorText(error).c_str());
  return false;
}

namespace {

// Points gOutputFiles at the folder for the files of disk `index`: the
// output folder, or its "disk-07" with --per-disk, made unless listing.
// Returns false iff that folder cannot be made (reported and counted).
bool useFolderOfDisk(const CutOptions& options, int index) {
  if (!options.perDisk) {
    gOutputFiles.setFolder(options.folder);
    return true;
  }
  char name[16];
  std::snprintf(name, sizeof name, "disk-%02d", index);
  gOutputFiles.setFolder(joinPath(options.folder, name));
  if (options.list || makeFolder(gOutputFiles.folder())) return true;
  gOutputFiles.countFailure();
  return false;
}

void printNoLabelNotice(const CutOptions& options, const char* name) {
  std::fflush(stdout);
  std::fprintf(stderr,
               "d88cut: no %sdisk of %s carries the label \"RIV3 A-DISK\" (d88info %s shows why)\n",
               options.disks.empty() ? "" : "chosen ", name, options.image);
}

}  // namespace

int runD88Cut(int argc, char** argv) {
  CutOptions options;
  switch (parseCutOptions(argc, argv, options)) {
    case ParseOutcome::kRun:
      break;
    case ParseOutcome::kExitSuccess:
      return 0;
    case ParseOutcome::kExitFailure:
      return 1;
  }
  static ImageInput input;
  if (!input.open(options.image)) {
    if (input.tooLarge()) {
      reportTooLargeStream("d88cut", options.image);
    } else {
      writeJapanese(stderr, kCannotOpenShiftJis, kCannotOpenUtf8);
    }
    return 1;
  }
  gOutputFiles.reset();
  gOutputFiles.keepOldFiles(options.keepOld);
  gOutputFiles.setImage(options.image);
  if (input.isArchive()) return cutArchive(options, input);
  if (!options.members.empty()) {
    std::fprintf(stderr, "d88cut: --member: %s is no archive\n", options.image);
    return 1;
  }
  input.openPlain(gDiskImage);
  return cutOpenImage(options, options.image);
}

int cutOpenImage(const CutOptions& options, const char* name) {
  const int mode = options.mode != nullptr ? parseDiskMode(options.mode) : 0;
  const int count = gDiskImage.diskCount();
  if (!hasChosenDisks(options, name, count)) return 1;
  if (!options.list && !options.folder.empty() && !makeFolder(options.folder)) return 1;

  gExtractionStyle.listOnly = options.list;
  gExtractionStyle.quiet = options.quiet;
  const int failuresBefore = gOutputFiles.failures();
  bool processedAny = false;
  for (int i = 0; i < count; ++i) {
    if (!isChosenDisk(options, i)) continue;
    // A disk that cannot be selected has no readable sector: it is never
    // labelled, and in mode 1 its sequence cuts nothing.
    gDiskImage.selectDisk(i);
    gDiskImage.setSectorRange(1, kExtractLastSector);
    const int got = readIdentificationSector(gDiskImage, transferBuffer);
    const bool labelled = carriesLabel(transferBuffer, got);
    if (mode == kModeEveryDisk || (mode != kModeNoDisk && labelled)) {
      processedAny = true;
      if (!options.quiet) writeJapanese(stdout, kRecognisedShiftJis, kRecognisedUtf8);
      if (useFolderOfDisk(options, i)) runExtractionSequence();
    }
  }
  if (!processedAny && mode != kModeEveryDisk && mode != kModeNoDisk) {
    printNoLabelNotice(options, name);
  }
  const bool outputArrived = flushStandardOutput("d88cut");
  const bool readFailed = reportReadError("d88cut", name, gDiskImage);
  return gOutputFiles.failures() == failuresBefore && outputArrived && !readFailed ? 0 : 1;
}
