// Writes the hostile images of bench/hostile.sh and of the tests, the
// shapes that cost the programs most for their size:
//   make_hostile_image OUTPUT shared RECORDS DATA_LENGTH
//     64 disks of nothing but their 688-byte header, whose 164 tracks all
//     start at the disk's end (an offset equal to the disk size is taken),
//     then one run of RECORDS records of DATA_LENGTH bytes, each C 0 H 0
//     R 200 N 1 with a sector count of 65535. Each disk's tracks walk
//     through the later headers into the run; the data is left as holes.
//   make_hostile_image OUTPUT staggered DISKS same|varied
//     see hostileStaggered() in builder/hostile_shapes.h.
//   make_hostile_image OUTPUT long-run DISKS
//     see hostileLongRun() in builder/hostile_shapes.h.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "builder/d88_builder.h"
#include "builder/hostile_shapes.h"

namespace {

int writeShared(const char* path, long records, long dataLength) {
  if (records < 0 || dataLength < 0 || dataLength > 0xFFFF) {
    std::fprintf(stderr, "make_hostile_image: RECORDS >= 0, DATA_LENGTH 0-65535\n");
    return 2;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (int k = 0; k < kMaxDisks; ++k) {
    std::uint8_t header[kDiskHeaderSize] = {};
    // The name bytes are the record this header reads as.
    putFillerRecord(header, kDiskHeaderSize - kSectorHeaderSize);
    putLe32(header + kDiskSizeOffset, kDiskHeaderSize);
    for (int t = 0; t < kTrackCount; ++t)
      putLe32(header + kTrackTableOffset + std::ptrdiff_t{4} * t, kDiskHeaderSize);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
  }
  const std::int64_t runStart = std::int64_t{kMaxDisks} * kDiskHeaderSize;
  const std::int64_t step = kSectorHeaderSize + dataLength;
  for (long i = 0; i < records; ++i) {
    std::uint8_t header[kSectorHeaderSize] = {};
    putFillerRecord(header, static_cast<unsigned>(dataLength));
    out.seekp(runStart + i * step);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
  }
  out.close();
  std::error_code error;
  std::filesystem::resize_file(path, static_cast<std::uintmax_t>(runStart + records * step), error);
  if (!out || error) {
    std::perror(path);
    return 1;
  }
  return 0;
}

int usage(const char* program) {
  std::fprintf(stderr,
               "Usage: %s OUTPUT shared RECORDS DATA_LENGTH\n"
               "       %s OUTPUT staggered DISKS same|varied\n"
               "       %s OUTPUT long-run DISKS\n",
               program, program, program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* program = argc > 0 ? argv[0] : "make_hostile_image";
  if (argc < 4) return usage(program);
  const char* shape = argv[2];
  if (std::strcmp(shape, "shared") == 0 && argc == 5) {
    return writeShared(argv[1], std::strtol(argv[3], nullptr, 10),
                       std::strtol(argv[4], nullptr, 10));
  }
  const long disks = std::strtol(argv[3], nullptr, 10);
  Bytes image;
  if (std::strcmp(shape, "staggered") == 0 && argc == 5 && disks >= 1 && disks <= kMaxDisks) {
    image = hostileStaggered(static_cast<int>(disks), std::strcmp(argv[4], "varied") == 0);
  } else if (std::strcmp(shape, "long-run") == 0 && argc == 4 && disks >= 1 && disks <= kMaxDisks) {
    image = hostileLongRun(static_cast<int>(disks));
  } else {
    return usage(program);
  }
  if (!writeBytes(argv[1], image)) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
