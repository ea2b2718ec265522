#include "d88info/d88info.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "common/explorer_window.h"
#include "common/image_failure.h"
#include "common/messages.h"
#include "common/path_arguments.h"
#include "common/shown_path.h"
#include "common/standard_output.h"
#include "d88info/archive_report.h"
#include "d88info/collection_scan.h"
#include "d88info/disk_report.h"
#include "d88info/hash_words.h"
#include "d88info/how_to.h"
#include "d88info/info_options.h"
#include "d88info/info_run.h"
#include "d88info/list_reading.h"
#include "d88info/match_words.h"
#include "d88info/report_json.h"
#include "d88info/report_text.h"
#include "image/d88_image.h"
#include "input/archive_reader.h"
#include "input/path_images.h"
#include "platform/console.h"
#include "platform/system_error.h"

namespace {

// The report of the image open in gDiskImage; member names it inside the
// archive at path, or is null. Returns the exit status.
int reportOpenImage(InfoRun& run, const char* path, const char* member) {
  const InfoOptions& options = run.options;
  const long long size = gDiskImage.fileSize();
  const int count = gDiskImage.diskCount();
  if (count == 0) {
    reportPathFailure(path, "no disk found");
    reportReadError(path, gDiskImage);
    return 1;
  }

  const OpenedAs& opened = run.input.openedAs();
  // With --hash or --dat the image is read once for its hashes before its
  // disks are described.
  const KnownDumps* known = options.known;
  const ImageHashes* hashes = options.hash ? &run.hashes : nullptr;
  bool hashed = false;
  if (options.hash || known != nullptr)
    hashed = run.hasher.hash(gDiskImage, run.hashes, opened.original.get());
  const ImageMatch* match = nullptr;
  if (known != nullptr && hashed) {
    matchImage(
        *known, run.hashes,
        [&run](int disk, ByteHashes& out) {
          return run.hasher.hashWriteProtectVariant(
              gDiskImage, run.hashes.disks[static_cast<std::size_t>(disk)], out);
        },
        run.match);
    match = &run.match;
  }
  if (options.json) {
    printJsonHead(path, size, count, opened, member, ImageFacts{hashes, known, match});
  } else {
    writeShownPath(stdout, path);
    if (member != nullptr) printMemberName(stdout, member);
    std::printf(": %lld bytes, %d disk%s\n", size, count, count == 1 ? "" : "s");
    if (opened.format != &kD88Format) printFormatLine(stdout, opened);
    if (hashes != nullptr && hashed) std::printf("hash: %s\n", hashText(hashes->whole).c_str());
    if (match != nullptr) printText(stdout, "%s\n", imageMatchText(*known, *match).c_str());
  }
  const bool utf8Terminal = !options.json && isUtf8Terminal(stdout);
  // What the tracks of earlier disks found, for the later ones to reuse.
  TrackWalks walks;
  long long end = 0;
  for (int i = 0; i < count; ++i) {
    DiskReport& report = run.report;
    describeDisk(gDiskImage, walks, i, size, report);
    if (hashes != nullptr && hashed)
      report.hashes = &hashes->disks[static_cast<std::size_t>(i)].bytes;
    if (match != nullptr) {
      report.known = known;
      report.match = &match->disks[static_cast<std::size_t>(i)];
    }
    end = report.offset + report.diskSize;
    if (options.json) {
      std::fputs(i > 0 ? ",\n  " : "\n  ", stdout);
      printJsonDisk(gDiskImage, walks, report, size, options.sectors);
    } else {
      printTextDisk(gDiskImage, walks, report, size, options, utf8Terminal);
    }
  }
  const long long trailing = size > end ? size - end : 0;
  if (options.json) {
    std::printf("\n], \"trailing_bytes\": %lld}\n", trailing);
  } else if (trailing > 0) {
    std::printf("%lld byte%s past the end of the last disk%s\n", trailing, trailing == 1 ? "" : "s",
                count == kMaxDisks ? " (at most 64 disks are read)" : "");
  }
  const bool outputArrived = flushStandardOutput();
  const bool readFailed = reportReadError(path, gDiskImage);
  return outputArrived && !readFailed ? 0 : 1;
}

// The full report of the image or archive at path, read with gDiskImage.
// Returns its exit status.
int reportImage(InfoRun& run, const char* path) {
  PathImages& input = run.input;
  if (!input.open(path, run.options.openSource, run.options.diskCheck())) {
    if (input.tooLarge()) {
      reportTooLargeStream(path);
    } else {
      printMessage("cannot open %s: %s\n", shownPath(path).c_str(),
                   fileErrorText(input.openError()).c_str());
    }
    return 1;
  }
  if (!input.isArchive()) {
    const NamedImage& plain = *input.next();
    if (plain.state == ImageState::kNoDisk) {
      reportPathFailure(path, "not a D88 image (" + plain.reason + ")");
      return 1;
    }
    for (const std::string& member : run.options.members) {
      printMessage("no member %s in %s\n", shownPath(member).c_str(), shownPath(path).c_str());
    }
    if (!run.options.members.empty()) return 1;
    std::string reason;
    if (!input.openIn(gDiskImage, reason) && !reason.empty()) {
      reportPathFailure(path, reason);
      return 1;
    }
    return reportOpenImage(run, path, nullptr);
  }
  struct Context {
    InfoRun* run;
    const char* path;
  };
  const Context context{&run, path};
  const ArchiveReport report{path, run.options.json, &run.options.members, &context,
                             [](const void* given, const char* member) {
                               const auto& at = *static_cast<const Context*>(given);
                               return reportOpenImage(*at.run, at.path, member);
                             }};
  return reportArchive(input, report);
}

// Reads the lists of --dat into run.known. Returns false, after saying
// why, iff one cannot be read.
bool readLists(InfoRun& run) {
  if (!readKnownDumpLists(run.options.dats, run.known)) return false;
  run.options.known = &run.known;
  return true;
}

}  // namespace

int runD88Info(int argc, char** argv, SourceOpener openSource, const KnownDumps* lists) {
  setProgramName("d88info");
  chooseUtf8Output(false);
  // A drop is the command line of the paths dropped: a report of each.
  const WindowStart start = windowStart(argc, argv);
  if (start.policy.form == StartForm::kHowTo) {
    printInfoHowTo(stdout);
    return endWindowStart(start, 0);
  }
  const auto run = std::make_unique<InfoRun>();
  run->options.openSource = openSource;
  const int parsed = parseInfoOptions(argc, argv, run->options);
  if (parsed != 0) return endWindowStart(start, parsed < 0 ? 0 : parsed);
  chooseUtf8Output(run->options.utf8);
  // Lists are read before any image, so that a bad one stops the run first.
  if (!run->options.dats.empty() && !readLists(*run)) return endWindowStart(start, 1);
  if (run->options.dats.empty() && lists != nullptr) run->options.known = lists;
  ImagePatterns patterns;
  const bool allMatched = patterns.expand(run->options.paths);
  if (run->options.paths.empty()) return endWindowStart(start, 1);
  const int status = run->options.singleImage() ? reportImage(*run, run->options.paths[0])
                                                : scanCollection(*run, reportImage);
  // Nothing of this run is held open past it (the page runs d88info again
  // in the same process).
  gDiskImage.open(nullptr);
  return endWindowStart(start, allMatched ? status : 1);
}
