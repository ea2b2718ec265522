#include "d88cut/extraction.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "d88cut/file_listing.h"
#include "d88cut/output_files.h"
#include "d88cut/transfer_buffer.h"
#include "image/d88_image.h"

ExtractionStyle gExtractionStyle;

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

void extract(const char* name, const ExtractEntry& e) {
  extractFile(name, e.track, e.track >> 1, e.track & 1, e.firstSector, kExtractN, e.skip, e.length);
}

// One line for a file read from a sector flagged when the disk was imaged
// (its C and H are the track's: a run asks for those); the bytes are
// written as read.
void warnIfFlagged(const char* name) {
  const D88Image::FoundSector& flagged = gDiskImage.firstFlaggedSector();
  if (!flagged.found) return;
  const SectorHeader& h = flagged.header;
  std::fflush(stdout);
  std::fprintf(stderr, "d88cut: warning: %s: read from C %d H %d R %d", name, h.c, h.h, h.r);
  if (h.status != kStatusNormal) {
    std::fprintf(stderr, ", status 0x%02X", h.status);
    const char* status = sectorStatusName(h.status);
    if (status != nullptr) std::fprintf(stderr, " (%s)", status);
  }
  if (h.isDeleted()) std::fputs(", deleted-data mark", stderr);
  std::fputc('\n', stderr);
}

void extractTable(const ExtractEntry* table, const char* format) {
  for (int j = 0; table[j].track != 0; ++j) {
    char name[16];
    std::snprintf(name, sizeof name, format, j);
    extract(name, table[j]);
  }
}

}  // namespace

bool extractFile(const char* name, int track, int c, int h, int r, int n, int skip, int length) {
  if (!fitsTransferBuffer(skip, length)) {
    return false;
  }
  const int wanted = skip + length;
  const int got = gDiskImage.readSectors(track, c, h, r, n, transferBuffer, wanted);
  const std::string& path = gOutputFiles.pathFor(name);
  if (gExtractionStyle.listOnly) {
    printFileListing(path, track, c, h, r, length, got, wanted);
    return false;
  }
  if (got == 0) {
    return false;
  }
  if (!gOutputFiles.mayReplace(path)) {
    return false;
  }
  if (!gExtractionStyle.quiet) {
    std::printf("cutting ... %s\n", path.c_str());
  }
  // A short run: only the bytes read go into the file, never what earlier
  // reads left in the buffer.
  const int count = std::max(0, std::min(length, got - skip));
  if (got < wanted) {
    std::fflush(stdout);
    std::fprintf(stderr, "d88cut: warning: %s: read %d of %d bytes; the file is short\n",
                 path.c_str(), got, wanted);
  }
  warnIfFlagged(path.c_str());
  return gOutputFiles.write(path, transferBuffer + skip, count);
}

bool runExtractionSequence() {
  const int failuresBefore = gOutputFiles.failures();
  for (std::size_t i = 0; i < std::size(kSystemRuns); ++i) {
    extract(kSystemNames[i], kSystemRuns[i]);
  }
  extractTable(kMaTable, "MA0%02d");
  extractTable(kMbTable, "MB0%02d");
  return gOutputFiles.failures() == failuresBefore;
}
