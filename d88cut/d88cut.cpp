#include "d88cut/d88cut.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/identification.h"
#include "common/image_failure.h"
#include "common/standard_output.h"
#include "d88cut/cut_run.h"
#include "d88cut/disk_mode.h"
#include "d88cut/extraction.h"
#include "d88cut/messages.h"
#include "d88cut/options.h"
#include "d88cut/transfer_buffer.h"
#include "image/d88_image.h"
#include "platform/console.h"
#include "platform/folder.h"
#include "platform/system_error.h"

std::uint8_t transferBuffer[kTransferBufferSize];

namespace {

// Returns true iff the image has every disk the options name; otherwise
// says which one it lacks.
bool hasChosenDisks(const CutOptions& options, int count) {
  const auto missing = std::find_if(options.disks.begin(), options.disks.end(),
                                    [count](int index) { return index >= count; });
  if (missing == options.disks.end()) return true;
  printText(stderr, "d88cut: no disk %d in %s, which holds %d disk%s\n", *missing, options.image,
            count, count == 1 ? "" : "s");
  return false;
}

// Makes the output folder unless it exists. Returns false iff it is not a
// folder then; that is reported.
bool makeFolder(const CutRun& run, const std::string& folder) {
  const int error = ensureFolder(folder);
  if (error == 0) return true;
  std::fflush(run.out);
  printText(stderr, "d88cut: cannot write into %s: %s\n", folder.c_str(),
            systemErrorText(error).c_str());
  return false;
}

// Points run.files at the folder for the files of disk `index`: the
// output folder, or its "disk-07" with --per-disk, made unless listing.
// Returns false iff that folder cannot be made (reported and counted).
bool useFolderOfDisk(CutRun& run, int index) {
  const CutOptions& options = run.options;
  if (!options.perDisk) {
    run.files.setFolder(options.folder);
    return true;
  }
  char name[16];
  std::snprintf(name, sizeof name, "disk-%02d", index);
  run.files.setFolder(joinPath(options.folder, name));
  if (options.list || makeFolder(run, run.files.folder())) return true;
  run.files.countFailure();
  return false;
}

void printNoLabelNotice(const CutRun& run) {
  const CutOptions& options = run.options;
  std::fflush(run.out);
  printText(stderr,
            "d88cut: no %sdisk of %s carries the label \"RIV3 A-DISK\" (d88info %s shows why)\n",
            options.disks.empty() ? "" : "chosen ", options.image, options.image);
}

// Cuts the image of run.options. Returns the exit status.
int cutImage(CutRun& run) {
  const CutOptions& options = run.options;
  if (!gDiskImage.open(options.image)) {
    if (gDiskImage.openTooLarge()) {
      reportTooLargeStream("d88cut", options.image);
    } else {
      writeJapanese(stderr, kCannotOpenShiftJis, kCannotOpenUtf8);
    }
    return 1;
  }
  const int mode = options.mode != nullptr ? parseDiskMode(options.mode) : 0;
  const int count = gDiskImage.diskCount();
  if (!hasChosenDisks(options, count)) return 1;
  if (!options.list && !options.folder.empty() && !makeFolder(run, options.folder)) return 1;

  run.files.reset();
  run.files.keepOldFiles(options.keepOld);
  run.files.setImage(options.image);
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
      if (!options.quiet) writeJapanese(run.out, kRecognisedShiftJis, kRecognisedUtf8);
      if (useFolderOfDisk(run, i)) runExtractionSequence(run);
    }
  }
  if (!processedAny && mode != kModeEveryDisk && mode != kModeNoDisk) printNoLabelNotice(run);
  const bool outputArrived = flushStandardOutput("d88cut");
  const bool readFailed = reportReadError("d88cut", options.image, gDiskImage);
  return run.files.failures() == 0 && outputArrived && !readFailed ? 0 : 1;
}

}  // namespace

int runD88Cut(int argc, char** argv) {
  CutRun run;
  switch (parseCutOptions(argc, argv, run.options)) {
    case ParseOutcome::kRun:
      break;
    case ParseOutcome::kExitSuccess:
      return 0;
    case ParseOutcome::kExitFailure:
      return 1;
  }
  return cutImage(run);
}
