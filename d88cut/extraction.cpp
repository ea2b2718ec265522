#include "d88cut/extraction.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "common/messages.h"
#include "common/shown_path.h"
#include "d88cut/cut_run.h"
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

void extractTable(CutRun& run, const ExtractEntry* table, const char* format) {
  for (int j = 0; table[j].track != 0; ++j) {
    char name[16];
    std::snprintf(name, sizeof name, format, j);
    extractFile(run, name, table[j]);
  }
}

}  // namespace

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
  const int got = gDiskImage.readSectors(track, {c, h, r, kExtractN}, transferBuffer, wanted);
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
  if (std::any_of(std::begin(kSystemNames), std::end(kSystemNames),
                  [&name](const char* system) { return name == system; })) {
    return true;
  }
  // MA000-MA014, MB000-MB014
  return name.size() == 5 && name[0] == 'M' && (name[1] == 'A' || name[1] == 'B') &&
         name[2] == '0' &&
         ((name[3] == '0' && name[4] >= '0' && name[4] <= '9') ||
          (name[3] == '1' && name[4] >= '0' && name[4] <= '4'));
}

bool runExtractionSequence(CutRun& run) {
  const int failuresBefore = run.files.failures();
  for (std::size_t i = 0; i < std::size(kSystemRuns); ++i) {
    extractFile(run, kSystemNames[i], kSystemRuns[i]);
  }
  extractTable(run, kMaTable, "MA0%02d");
  extractTable(run, kMbTable, "MB0%02d");
  run.files.endOfSequence();
  return run.files.failures() == failuresBefore;
}
