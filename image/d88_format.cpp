#include "image/d88_format.h"

#include <cstddef>
#include <cstring>

DiskHeader DiskHeader::decode(const std::uint8_t (&bytes)[kDiskHeaderSize]) {
  DiskHeader header{};
  // The name ends at the first NUL; the bytes after it are not part of it.
  for (int i = 0; i < kDiskNameSize && bytes[i] != 0; ++i) {
    header.name[i] = static_cast<char>(bytes[i]);
  }
  header.mediaType = bytes[kMediaTypeOffset];
  header.diskSize = readLe32(bytes + kDiskSizeOffset);
  for (int t = 0; t < kTrackCount; ++t) {
    header.trackOffset[t] =
        readLe32(bytes + kTrackTableOffset + static_cast<std::ptrdiff_t>(t) * 4);
  }
  return header;
}

SectorHeader SectorHeader::decode(const std::uint8_t (&bytes)[kSectorHeaderSize]) {
  SectorHeader header{};
  header.c = bytes[0];
  header.h = bytes[1];
  header.r = bytes[2];
  header.n = bytes[3];
  header.sectorCount = readLe16(bytes + kSectorCountOffset);
  header.dataLength = readLe16(bytes + kDataLengthOffset);
  return header;
}
