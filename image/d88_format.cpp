/*
 * Turns the raw header bytes of a disk or a sector into plain fields, and a sector's status byte
 * into words; no value is checked, so offsets and lengths come out as stored.
 */
#include "image/d88_format.h"

#include <cstring>

DiskHeader DiskHeader::decode(const std::uint8_t (&bytes)[kDiskHeaderSize]) {
  // Zeroing supplies the terminator: a name that fills all 16 bytes leaves name[16] as 0.
  DiskHeader header{};
  // The name ends at the first NUL; the bytes after it are not part of it.
  for (int i = 0; i < kDiskNameSize && bytes[i] != 0; ++i) {
    header.name[i] = static_cast<char>(bytes[i]);
  }
  header.mediaType = bytes[kMediaTypeOffset];
  header.writeProtect = bytes[kWriteProtectOffset];
  header.diskSize = readLe32(bytes + kDiskSizeOffset);
  // Entry t is at 32 + 4 * t, so the last, 163, takes bytes 684 to 687 and ends the header.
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
  // Low byte first: bytes 00 01 give 256.
  header.dataLength = readLe16(bytes + kDataLengthOffset);
  header.density = bytes[kDensityOffset];
  header.deletedMark = bytes[kDeletedMarkOffset];
  header.status = bytes[kStatusOffset];
  return header;
}

const char* sectorStatusName(std::uint8_t status) {
  switch (status) {
    case kStatusDeletedData:
      return "deleted data";
    case kStatusIdCrcError:
      return "ID CRC error";
    case kStatusDataCrcError:
      return "data CRC error";
    case kStatusNoAddressMark:
      return "no address mark";
    case kStatusNoDataMark:
      return "no data mark";
    default:
      return nullptr;
  }
}
