#include "d88cut/extraction.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "common/messages.h"
#include "common/shown_path.h"
#include "d88cut/cut_run.h"
#include "d88cut/extraction_reads.h"
#include "d88cut/file_listing.h"
#include "d88cut/transfer_buffer.h"
#include "image/d88_image.h"
#include "platform/console.h"

namespace {

// True iff skip + length bytes from the buffer's start stay inside it;
// written so that the sum cannot overflow.
constexpr bool fitsTransferBuffer(int skip, int length) {
  return skip >= 0 && length >= 0 && skip <= kTransferBufferSize - length;
}

template <std::size_t N>
constexpr bool allFitTransferBuffer(const ExtractEntry (&rows)[N]) {
  for (const ExtractEntry& e : rows) {
    // std::all_of is not constexpr before C++20.
    // cppcheck-suppress useStlAlgorithm
    if (!fitsTransferBuffer(e.skip, e.length)) return false;
  }
  return true;
}

static_assert(allFitTransferBuffer(kSystemRuns) && allFitTransferBuffer(kMaTable) &&
                  allFitTransferBuffer(kMbTable),
              "every run must fit the transfer buffer");
static_assert(std::size(kMaTable) == 16 && kMaTable[15].track == 0 && std::size(kMbTable) == 16 &&
                  kMbTable[15].track == 0,
              "each table holds 15 files and ends with its track-0 row");
static_assert(std::size(kSystemNames) == std::size(kSystemRuns), "a name for every run");

// One line for a file read from a sector flagged when the disk was imaged
// (its C and H are the track's: a run asks for those); the bytes are
// written as read.
void warnIfFlagged(CutRun& run, const char* name) {
  const D88Image::FoundSector& flagged = gDiskImage.firstFlaggedSector();
  if (!flagged.found) return;
  const SectorHeader& h = flagged.header;
  char status[64] = "";
  if (h.status != kStatusNormal) {
    const char* meaning = sectorStatusName(h.status);
    const int length = std::snprintf(status, sizeof status, ", status 0x%02X", h.status);
    if (meaning != nullptr) {
      std::snprintf(status + length, sizeof status - static_cast<std::size_t>(length), " (%s)",
                    meaning);
    }
  }
  run.lines.flush();
  printMessage("warning: %s: read from C %d H %d R %d%s%s\n", name, h.c, h.h, h.r, status,
               h.isDeleted() ? ", deleted-data mark" : "");
}

constexpr int stepsOf(const ExtractEntry& entry) {
  const int sectorSize = 128 << kExtractN;
  return (entry.skip + entry.length + sectorSize - 1) / sectorSize;
}

template <std::size_t N>
constexpr bool allWithinSteps(const ExtractEntry (&rows)[N]) {
  for (const ExtractEntry& e : rows) {
    // cppcheck-suppress useStlAlgorithm
    if (stepsOf(e) > kMostRunSteps) return false;
  }
  return true;
}

static_assert(allWithinSteps(kSystemRuns) && allWithinSteps(kMaTable) && allWithinSteps(kMbTable),
              "every run's steps fit a FileReads");
static_assert(std::size(kSystemRuns) + 2 * (std::size(kMaTable) - 1) == kCutFiles,
              "a FileReads for each file");

ExtractionReads reads;
// The file whose run the reader logs, while the sequence runs.
FileReads* logged = nullptr;

// Starts the reads of the current disk.
void beginReads() {
  reads.disk = gDiskImage.currentDisk();
  reads.fileCount = 0;
}

// Starts the log of the next file's run: its entry in the reads, until
// endFileReads.
void beginFileReads(const char* name) {
  if (reads.disk < 0 || reads.fileCount >= kCutFiles) return;
  logged = &reads.files[reads.fileCount++];
  std::snprintf(logged->name, sizeof logged->name, "%s", name);
  logged->stepCount = 0;
  logged->end = RunEnd::kWhole;
  gDiskImage.logRunSteps(logged->steps, kMostRunSteps);
}

void endFileReads() {
  if (logged == nullptr) return;
  logged->stepCount = gDiskImage.loggedRunSteps();
  if (logged->stepCount > 0) {
    const D88Image::RunStep& last = logged->steps[logged->stepCount - 1];
    if (!last.record.found) {
      logged->end = RunEnd::kAbsent;
    } else if (last.got < last.asked) {
      logged->end = RunEnd::kShort;
    }
  }
  gDiskImage.logRunSteps(nullptr, 0);
  logged = nullptr;
}

}  // namespace

const ExtractionReads& lastExtractionReads() { return reads; }

void forgetExtractionReads() {
  reads.disk = -1;
  reads.fileCount = 0;
}

bool extractFile(CutRun& run, const char* name, const ExtractEntry& entry) {
  const int skip = entry.skip;
  const int length = entry.length;
  if (!fitsTransferBuffer(skip, length)) {
    return false;
  }
  const int track = entry.track;
  const int c = track >> 1;
  const int h = track & 1;
  const int r = entry.firstSector;
  const int wanted = skip + length;
  beginFileReads(name);
  const int got = gDiskImage.readSectors(track, {c, h, r, kExtractN}, transferBuffer, wanted);
  endFileReads();
  OutputFiles& files = run.files;
  const std::string& path = files.pathFor(name);
  if (run.options.list) {
    // The run's own question, counted as the run counts it.
    const char* refusal = got > 0 ? files.listingRefusal() : nullptr;
    const D88Image::FoundSector& flagged = gDiskImage.firstFlaggedSector();
    printFileListing(run.lines.stream,
                     {&path, track, c, h, r, length, got, wanted,
                      got > 0 && flagged.found ? &flagged.header : nullptr, refusal});
    return false;
  }
  if (got == 0) {
    return false;
  }
  if (!files.mayWrite()) {
    return false;
  }
  if (!run.options.quiet) {
    printText(run.lines.stream, "cutting ... %s\n", shownPath(path).c_str());
  }
  // A short run: only the bytes read go into the file, never what earlier
  // reads left in the buffer.
  const int count = std::max(0, std::min(length, got - skip));
  if (got < wanted) {
    run.lines.flush();
    printMessage("warning: %s: read %d of %d bytes; the file is short\n", shownPath(path).c_str(),
                 got, wanted);
  }
  warnIfFlagged(run, shownPath(path).c_str());
  return files.write(transferBuffer + skip, count);
}

bool isCutFileName(const std::string& name) {
  bool found = false;
  forEachCutFile([&name, &found](const char* each, const char*, const ExtractEntry&) {
    found = found || name == each;
  });
  return found;
}

bool runExtractionSequence(CutRun& run) {
  const int failuresBefore = run.files.failures();
  beginReads();
  forEachCutFile([&run](const char* name, const char*, const ExtractEntry& entry) {
    extractFile(run, name, entry);
  });
  run.files.endOfSequence();
  return run.files.failures() == failuresBefore;
}
