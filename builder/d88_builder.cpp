/*
 * Turns descriptions of disks into D88 bytes and supplies regular content to fill them with.
 * sectorContent and standardTrack make predictable sectors, standardDisk and idSectorDisk gather
 * them into a DiskSpec, and a caller may alter its fields before buildDisk lays it out. buildDisk
 * works out offsets, counts and sizes itself; a set optional replaces only the stored number and
 * moves no bytes.
 */
#include "builder/d88_builder.h"

#include <cstdio>
#include <cstring>

#include "platform/file_io.h"

namespace {

void putLe16(Bytes& out, std::size_t at, std::uint16_t value) {
  out[at] = static_cast<std::uint8_t>(value);
  out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void putLe32(Bytes& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

}  // namespace

// The track table and disk size lie in the header but are known only once sectors are appended, so
// the header is zeroed first and patched later. A standard track takes 18 * (16 + 256) = 4896
// bytes: track 0 starts at 688, track 1 at 5584.
Bytes buildDisk(const DiskSpec& disk) {
  Bytes out(kDiskHeaderSize, 0);
  for (std::size_t i = 0; i < disk.name.size() && i < kDiskNameSize; ++i) {
    out[i] = static_cast<std::uint8_t>(disk.name[i]);
  }
  out[kMediaTypeOffset] = disk.mediaType;
  out[kWriteProtectOffset] = disk.writeProtect;
  for (int t = 0; t < kTrackCount; ++t) {
    const std::vector<SectorRecord>& records = disk.tracks[t];
    std::uint32_t offset = records.empty() ? 0 : static_cast<std::uint32_t>(out.size());
    for (const SectorRecord& record : records) {
      // An index, not a pointer, since resize and insert may move the buffer.
      const std::size_t at = out.size();
      out.resize(at + kSectorHeaderSize, 0);
      out[at] = record.c;
      out[at + 1] = record.h;
      out[at + 2] = record.r;
      out[at + 3] = record.n;
      out[at + kDensityOffset] = record.density;
      out[at + kDeletedMarkOffset] = record.deletedMark;
      out[at + kStatusOffset] = record.status;
      putLe16(out, at + kSectorCountOffset,
              record.sectorCount.value_or(static_cast<std::uint16_t>(records.size())));
      putLe16(out, at + kDataLengthOffset,
              record.dataLength.value_or(static_cast<std::uint16_t>(record.data.size())));
      out.insert(out.end(), record.data.begin(), record.data.end());
    }
    // A track without records stores 0, unless its offset is set: then it can point into another
    // track's sectors.
    putLe32(out, kTrackTableOffset + 4 * t, disk.trackOffset[t].value_or(offset));
  }
  putLe32(out, kDiskSizeOffset, disk.diskSize.value_or(static_cast<std::uint32_t>(out.size())));
  return out;
}

Bytes buildImage(const std::vector<DiskSpec>& disks) {
  Bytes out;
  for (const DiskSpec& disk : disks) {
    const Bytes bytes = buildDisk(disk);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

// The pattern alone repeats between sectors: track 0 R 8 and track 13 R 1 both start from 104. The
// tag laid over the first bytes tells them apart.
Bytes sectorContent(int track, int r, int size) {
  Bytes out(static_cast<std::size_t>(size));
  for (int i = 0; i < size; ++i) {
    out[i] = static_cast<std::uint8_t>(track * 7 + r * 13 + i);
  }
  char tag[16];
  const int length = std::snprintf(tag, sizeof tag, "T%03d R%02d", track, r);
  for (int i = 0; i < length && i < size; ++i) {
    out[i] = static_cast<std::uint8_t>(tag[i]);
  }
  return out;
}

std::vector<SectorRecord> standardTrack(int track, int sectors, int n) {
  std::vector<SectorRecord> records;
  for (int r = 1; r <= sectors; ++r) {
    SectorRecord record;
    record.c = static_cast<std::uint8_t>(track >> 1);
    record.h = static_cast<std::uint8_t>(track & 1);
    record.r = static_cast<std::uint8_t>(r);
    record.n = static_cast<std::uint8_t>(n);
    record.data = sectorContent(track, r, 128 << n);
    records.push_back(record);
  }
  return records;
}

DiskSpec standardDisk(bool labelled, const std::string& name) {
  DiskSpec disk;
  disk.name = name;
  for (int t = 0; t < 160; ++t) {
    disk.tracks[t] = standardTrack(t);
  }
  if (labelled) {
    putLabel(disk);
  }
  return disk;
}

// Overwrites the pattern in the first sector that fits, which needs 240 + 12 = 252 bytes. If none
// fits, the disk silently stays unlabelled.
void putLabel(DiskSpec& disk) {
  static const char kLabelBytes[12] = {'R', 'I', 'V', '3', ' ', 'A', '-', 'D', 'I', 'S', 'K', 0};
  for (SectorRecord& record : disk.tracks[0]) {
    if (record.r == 1 && record.n == 1 && record.data.size() >= 252) {
      std::memcpy(record.data.data() + 240, kLabelBytes, sizeof kLabelBytes);
      return;
    }
  }
}

DiskSpec idSectorDisk(bool labelled) {
  DiskSpec disk;
  disk.tracks[0] = standardTrack(0, 1);
  if (labelled) putLabel(disk);
  return disk;
}

bool writeBytes(const std::string& path, const Bytes& bytes) {
  std::FILE* file = openFile(path.c_str(), "wb");
  if (file == nullptr) {
    return false;
  }
  // An empty vector's data() may be null, which fwrite must not get.
  const bool written =
      bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose comes first so that the file is closed even after a short write. Its failure counts
  // too, as buffered bytes may be lost then.
  return std::fclose(file) == 0 && written;
}
