#include "d88cut/extraction.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "d88cut/transfer_buffer.h"
#include "image/d88_image.h"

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

int gWriteFailures = 0;

void reportWriteFailure(const char* name, int error) {
  std::fflush(stdout);
  std::fprintf(stderr, "d88cut: cannot write %s: %s\n", name, std::strerror(error));
  ++gWriteFailures;
}

// Writes bytes to `name`. Returns false iff that failed; the failure is
// reported and what was made of the file removed.
bool writeFile(const char* name, const std::uint8_t* bytes, int count) {
  std::FILE* file = std::fopen(name, "wb");
  if (file == nullptr) {
    reportWriteFailure(name, errno);
    return false;
  }
  const std::size_t size = static_cast<std::size_t>(count);
  int error = 0;
  if (std::fwrite(bytes, 1, size, file) != size) {
    error = errno;
  }
  if (std::fclose(file) != 0 && error == 0) {
    error = errno;
  }
  if (error != 0) {
    std::remove(name);
    reportWriteFailure(name, error);
    return false;
  }
  return true;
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
  if (got == 0) {
    return false;
  }
  std::printf("cutting ... %s\n", name);
  // A short run: only the bytes read go into the file, never what earlier
  // reads left in the buffer.
  const int count = std::max(0, std::min(length, got - skip));
  if (got < wanted) {
    std::fflush(stdout);
    std::fprintf(stderr, "d88cut: warning: %s: read %d of %d bytes; the file is short\n", name, got,
                 wanted);
  }
  warnIfFlagged(name);
  return writeFile(name, transferBuffer + skip, count);
}

bool runExtractionSequence() {
  const int failuresBefore = gWriteFailures;
  for (std::size_t i = 0; i < std::size(kSystemRuns); ++i) {
    extract(kSystemNames[i], kSystemRuns[i]);
  }
  extractTable(kMaTable, "MA0%02d");
  extractTable(kMbTable, "MB0%02d");
  return gWriteFailures == failuresBefore;
}
