// The D88 file layout as the reader uses it.
//
// A D88 file is one or more disks laid end to end. Every number is
// little-endian. Each disk starts with a disk header:
//
//   offset  size  field
//        0    16  disk name (up to the first NUL; Shift_JIS text in practice)
//       16    10  not interpreted
//       26     1  write protection: 0x10 protected, 0x00 not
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
//        6     1  density: 0x00 double (MFM), 0x40 single (FM)
//        7     1  deleted-data mark: 0x10 marked, 0x00 not
//        8     1  status the controller reported when the disk was imaged
//        9     5  not interpreted
//       14     2  data length: bytes of data after this header
//
// The reader takes none of bytes 6-8 into account: it reads a sector
// whatever they say.
#ifndef D88CUT_IMAGE_D88_FORMAT_H
#define D88CUT_IMAGE_D88_FORMAT_H

#include <cstdint>

constexpr int kDiskHeaderSize = 688;
constexpr int kDiskNameSize = 16;
constexpr int kWriteProtectOffset = 26;
constexpr int kMediaTypeOffset = 27;
constexpr int kDiskSizeOffset = 28;
constexpr int kTrackTableOffset = 32;
constexpr int kTrackCount = 164;
constexpr int kMaxDisks = 64;

constexpr int kSectorHeaderSize = 16;
constexpr int kSectorCountOffset = 4;
constexpr int kDensityOffset = 6;
constexpr int kDeletedMarkOffset = 7;
constexpr int kStatusOffset = 8;
constexpr int kDataLengthOffset = 14;

constexpr std::uint8_t kWriteProtected = 0x10;
constexpr std::uint8_t kDoubleDensity = 0x00;  // MFM
constexpr std::uint8_t kSingleDensity = 0x40;  // FM
constexpr std::uint8_t kDeletedDataMark = 0x10;

// Sector status bytes. Any other non-zero value has no name.
constexpr std::uint8_t kStatusNormal = 0x00;
constexpr std::uint8_t kStatusDeletedData = 0x10;
constexpr std::uint8_t kStatusIdCrcError = 0xA0;
constexpr std::uint8_t kStatusDataCrcError = 0xB0;
constexpr std::uint8_t kStatusNoAddressMark = 0xE0;
constexpr std::uint8_t kStatusNoDataMark = 0xF0;

// "deleted data", "ID CRC error", "data CRC error", "no address mark",
// "no data mark"; nullptr for 0x00 and for a value without a name.
const char* sectorStatusName(std::uint8_t status);

// Little-endian values assembled byte by byte: host order and alignment do
// not matter.
inline std::uint16_t readLe16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t readLe32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The fields of a disk header that the reader decodes.
struct DiskHeader {
  char name[kDiskNameSize + 1];  // up to the first NUL, always terminated
  int mediaType;
  std::uint8_t writeProtect;  // as stored; kWriteProtected when protected
  std::uint32_t diskSize;
  std::uint32_t trackOffset[kTrackCount];

  static DiskHeader decode(const std::uint8_t (&bytes)[kDiskHeaderSize]);
};

// The fields of a sector header that the reader decodes.
struct SectorHeader {
  std::uint8_t c, h, r, n;
  std::uint16_t sectorCount;
  std::uint16_t dataLength;
  std::uint8_t density;      // kDoubleDensity, kSingleDensity, or as stored
  std::uint8_t deletedMark;  // kDeletedDataMark when marked, or as stored
  std::uint8_t status;       // kStatusNormal, kStatus..., or as stored

  bool isDeleted() const { return deletedMark == kDeletedDataMark; }
  // True iff the sector carries a non-zero status or the deleted-data mark.
  bool isFlagged() const { return status != kStatusNormal || isDeleted(); }

  static SectorHeader decode(const std::uint8_t (&bytes)[kSectorHeaderSize]);
};

#endif
