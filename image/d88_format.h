// The D88 file layout as the reader uses it.
//
// A D88 file is one or more disks laid end to end. Every number is
// little-endian. Each disk starts with a disk header:
//
//   offset  size  field
//        0    16  disk name (up to the first NUL)
//       16    11  not interpreted
//       27     1  media type
//       28     4  disk size: bytes from this header to the next disk
//       32   656  164 track offsets, counted from this header; 0 = absent
//
// Track t (t = 2 * cylinder + head) is a run of sector records. Each record
// is a 16-byte sector header followed directly by its data:
//
//   offset  size  field
//        0     4  sector ID: C, H, R, N (nominal size 128 << N)
//        4     2  sector count of the track
//        6     8  not interpreted
//       14     2  data length: bytes of data after this header
#ifndef D88CUT_IMAGE_D88_FORMAT_H
#define D88CUT_IMAGE_D88_FORMAT_H

#include <cstdint>

constexpr int kDiskHeaderSize = 688;
constexpr int kDiskNameSize = 16;
constexpr int kMediaTypeOffset = 27;
constexpr int kDiskSizeOffset = 28;
constexpr int kTrackTableOffset = 32;
constexpr int kTrackCount = 164;
constexpr int kMaxDisks = 64;

constexpr int kSectorHeaderSize = 16;
constexpr int kSectorCountOffset = 4;
constexpr int kDataLengthOffset = 14;

// Little-endian values assembled byte by byte: host order and alignment do
// not matter.
inline std::uint16_t readLe16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t readLe32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The fields of a disk header that the reader uses.
struct DiskHeader {
  char name[kDiskNameSize + 1];  // up to the first NUL, always terminated
  int mediaType;
  std::uint32_t diskSize;
  std::uint32_t trackOffset[kTrackCount];

  static DiskHeader decode(const std::uint8_t (&bytes)[kDiskHeaderSize]);
};

// The fields of a sector header that the reader uses.
struct SectorHeader {
  std::uint8_t c, h, r, n;
  std::uint16_t sectorCount;
  std::uint16_t dataLength;

  static SectorHeader decode(const std::uint8_t (&bytes)[kSectorHeaderSize]);
};

#endif
