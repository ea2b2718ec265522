// The floor of the benchmark: what cutting the files costs with no scanning
// at all. Reads the whole benchmark image into memory once, then writes the
// 33 files of every disk (2112 writes) from the sectors' known places, with
// the same progress lines as d88cut. Knows only the benchmark's geometry.
// Built as bench_floor it creates or truncates each file in place; built
// with FLOOR_REPLACES (bench_floor_replace) it writes each to a temporary
// file beside it and renames that over the name, as a safe replacement must.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "d88cut/extraction.h"
#include "image/d88_format.h"

namespace {

constexpr long kRecordSize = kSectorHeaderSize + 256;
constexpr long kTrackSize = 18 * kRecordSize;
constexpr long kDiskSize = kDiskHeaderSize + 160 * kTrackSize;

std::vector<std::uint8_t> gImage;
std::uint8_t gBuffer[4096];

bool cut(const char* name, long disk, const ExtractEntry& e) {
  int track = e.track;
  int r = e.firstSector;
  for (int done = 0; done < e.skip + e.length; done += 256) {
    const long at = disk * kDiskSize + kDiskHeaderSize + track * kTrackSize +
                    (r - 1) * kRecordSize + kSectorHeaderSize;
    for (int i = 0; i < 256; ++i) gBuffer[done + i] = gImage[static_cast<std::size_t>(at + i)];
    if (++r > kExtractLastSector) {
      r = 1;
      ++track;
    }
  }
  std::printf("cutting ... %s\n", name);
#ifdef FLOOR_REPLACES
  char temporary[32];
  std::snprintf(temporary, sizeof temporary, ".%s.tmp", name);
#else
  const char* temporary = name;
#endif
  std::FILE* file = std::fopen(temporary, "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(gBuffer + e.skip, 1, static_cast<std::size_t>(e.length), file) ==
                       static_cast<std::size_t>(e.length);
  const bool closed = std::fclose(file) == 0;
#ifdef FLOOR_REPLACES
  return closed && written && std::rename(temporary, name) == 0;
#else
  return closed && written;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: %s BENCH.d88\n", argc > 0 ? argv[0] : "floor");
    return 2;
  }
  std::FILE* in = std::fopen(argv[1], "rb");
  if (in == nullptr) return 1;
  gImage.resize(64 * kDiskSize);
  const bool whole = std::fread(gImage.data(), 1, gImage.size(), in) == gImage.size();
  std::fclose(in);
  if (!whole) return 1;

  bool ok = true;
  for (long disk = 0; disk < 64; ++disk) {
    std::fputs("Disk A \x82\xF0\x94\x46\x8E\xAF\x82\xB5\x82\xDC\x82\xB5\x82\xBD.\n", stdout);
    for (int i = 0; i < 3; ++i) ok = cut(kSystemNames[i], disk, kSystemRuns[i]) && ok;
    char name[16];
    for (int j = 0; kMaTable[j].track != 0; ++j) {
      std::snprintf(name, sizeof name, "MA0%02d", j);
      ok = cut(name, disk, kMaTable[j]) && ok;
    }
    for (int j = 0; kMbTable[j].track != 0; ++j) {
      std::snprintf(name, sizeof name, "MB0%02d", j);
      ok = cut(name, disk, kMbTable[j]) && ok;
    }
  }
  return ok ? 0 : 1;
}
