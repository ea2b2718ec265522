// Writes a hostile image: 64 disks of nothing but their 688-byte header,
// whose 164 tracks all start at the disk's end (an offset equal to the disk
// size is taken), followed by one run of RECORDS records of DATA_LENGTH
// bytes each, every one C 0 H 0 R 200 N 1 with a sector count of 65535.
// Each disk's tracks walk through the later headers (each reads as a
// record whose data ends at the next header) into the run. The data is
// left as holes, so that a long run makes a sparse file.
//   make_hostile_image OUTPUT RECORDS DATA_LENGTH
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "image/d88_format.h"

namespace {

void putLe16(std::uint8_t* at, unsigned value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

void putLe32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// C 0 H 0 R 200 N 1, sector count 65535, the given data length.
void putRecordHeader(std::uint8_t* at, unsigned dataLength) {
  at[2] = 200;
  at[3] = 1;
  putLe16(at + kSectorCountOffset, 0xFFFF);
  putLe16(at + kDataLengthOffset, dataLength);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "Usage: %s OUTPUT RECORDS DATA_LENGTH\n",
                 argc > 0 ? argv[0] : "make_hostile_image");
    return 2;
  }
  const long records = std::strtol(argv[2], nullptr, 10);
  const long dataLength = std::strtol(argv[3], nullptr, 10);
  if (records < 0 || dataLength < 0 || dataLength > 0xFFFF) {
    std::fprintf(stderr, "%s: RECORDS >= 0, DATA_LENGTH 0-65535\n", argv[0]);
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  for (int k = 0; k < kMaxDisks; ++k) {
    std::uint8_t header[kDiskHeaderSize] = {};
    // The name bytes are the record this header reads as.
    putRecordHeader(header, kDiskHeaderSize - kSectorHeaderSize);
    putLe32(header + kDiskSizeOffset, kDiskHeaderSize);
    for (int t = 0; t < kTrackCount; ++t)
      putLe32(header + kTrackTableOffset + std::ptrdiff_t{4} * t, kDiskHeaderSize);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
  }
  const std::int64_t runStart = std::int64_t{kMaxDisks} * kDiskHeaderSize;
  const std::int64_t step = kSectorHeaderSize + dataLength;
  for (long i = 0; i < records; ++i) {
    std::uint8_t header[kSectorHeaderSize] = {};
    putRecordHeader(header, static_cast<unsigned>(dataLength));
    out.seekp(runStart + i * step);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
  }
  out.close();
  std::error_code error;
  std::filesystem::resize_file(argv[1], static_cast<std::uintmax_t>(runStart + records * step),
                               error);
  if (!out || error) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
