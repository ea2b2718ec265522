/*
 * Cuts fixed runs of sectors out of the disk image and writes each to its own file.
 * runExtractionSequence takes the system files first, then the two tables, and passes every run to
 * extractFile. That reads through gDiskImage into the shared transferBuffer, so each run is
 * written out before the next one is read. Write failures are counted in gWriteFailures, from
 * which both public functions derive their results.
 */
#include "tool/extraction.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "image/d88_image.h"
#include "tool/transfer_buffer.h"

namespace {

constexpr int kSectorN = 1;  // every run is of 256-byte sectors

struct NamedRun {
  const char* name;
  ExtractEntry entry;
};

// Track 0 is a real track here, so this list is walked by its size and has no end marker, unlike
// the tables.
constexpr NamedRun kSystemFiles[] = {
    {"BIOS", {0, 5, 0, 1280}},
    {"OPMDRV", {78, 8, 0, 2560}},
    {"PSGDRV", {65, 8, 0, 2304}},
};

// Subtracting length from the size, instead of adding it to skip, keeps the test free of integer
// overflow.
constexpr bool fitsTransferBuffer(const ExtractEntry& e) {
  return e.skip >= 0 && e.length >= 0 && e.skip <= kTransferBufferSize - e.length;
}

template <std::size_t N>
constexpr bool tableFits(const ExtractEntry (&table)[N]) {
  for (const ExtractEntry& e : table) {
    if (!fitsTransferBuffer(e)) return false;
  }
  return table[N - 1].track == 0;
}

constexpr bool systemFilesFit() {
  for (const NamedRun& run : kSystemFiles) {
    if (!fitsTransferBuffer(run.entry)) return false;
  }
  return true;
}

static_assert(tableFits(kMaTable) && tableFits(kMbTable) && systemFilesFit(),
              "every run must fit the transfer buffer, and each table must end with track 0");

// Only ever grows; callers compare it before and after their work to see whether that work failed.
int gWriteFailures = 0;

void reportWriteFailure(const char* name, int error) {
  // Flushed first so that earlier progress lines come out ahead of the error.
  std::fflush(stdout);
  std::fprintf(stderr, "d88cut: cannot write %s: %s\n", name, std::strerror(error));
  ++gWriteFailures;
}

// Writes bytes to `name`; on failure reports it and removes what was made.
void writeFile(const char* name, const std::uint8_t* bytes, int count) {
  std::FILE* file = std::fopen(name, "wb");
  if (file == nullptr) {
    reportWriteFailure(name, errno);
    return;
  }
  const std::size_t size = static_cast<std::size_t>(count);
  int error = 0;
  if (std::fwrite(bytes, 1, size, file) != size) {
    error = errno;
  }
  // Closing writes out buffered bytes and can fail by itself; an earlier write error is kept as
  // the cause.
  if (std::fclose(file) != 0 && error == 0) {
    error = errno;
  }
  if (error != 0) {
    std::remove(name);
    reportWriteFailure(name, error);
  }
}

void extractTable(const ExtractEntry* table, const char* format) {
  for (int j = 0; table[j].track != 0; ++j) {
    char name[16];
    // Entry 3 with the format MA0%02d is named MA003.
    std::snprintf(name, sizeof name, format, j);
    const ExtractEntry& e = table[j];
    // The cylinder and head come from the linear track: 65 gives cylinder 32, head 1.
    extractFile(name, e.track, e.track >> 1, e.track & 1, e.firstSector, kSectorN, e.skip, e.length);
  }
}

}  // namespace

bool extractFile(const char* name, int track, int c, int h, int r, int n, int skip, int length) {
  if (skip < 0 || length < 0 || skip > kTransferBufferSize - length) {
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
  const int failuresBefore = gWriteFailures;
  writeFile(name, transferBuffer + skip, count);
  return gWriteFailures == failuresBefore;
}

bool runExtractionSequence() {
  const int failuresBefore = gWriteFailures;
  for (const NamedRun& run : kSystemFiles) {
    const ExtractEntry& e = run.entry;
    // The result is ignored: a run that reads nothing neither stops the sequence nor makes it
    // return false.
    extractFile(run.name, e.track, e.track >> 1, e.track & 1, e.firstSector, kSectorN, e.skip,
                e.length);
  }
  extractTable(kMaTable, "MA0%02d");
  extractTable(kMbTable, "MB0%02d");
  return gWriteFailures == failuresBefore;
}
