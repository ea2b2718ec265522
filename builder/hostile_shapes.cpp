/*
 * Lays out images in which many track offsets lead into one long run of records, so that a reader
 * following each track walks the same records again and again. The disks are described as DiskSpec
 * values with chosen counts, lengths and offsets, which buildImage stores as given. The
 * pointer-based stores serve callers that write headers without a DiskSpec.
 */
#include "builder/hostile_shapes.h"

namespace {

SectorRecord fillerRecord(std::uint8_t r, std::uint16_t sectorCount) {
  SectorRecord record;
  record.r = r;
  record.sectorCount = sectorCount;
  return record;
}

// Byte 12 lies past the 8-byte tag and before the label at 240, so both survive.
DiskSpec taggedDisk(int index) {
  DiskSpec disk = standardDisk(true, "LONGRUN");
  for (std::vector<SectorRecord>& track : disk.tracks) {
    for (SectorRecord& record : track) record.data[12] = static_cast<std::uint8_t>(index);
  }
  return disk;
}

}  // namespace

void putLe16(std::uint8_t* at, unsigned value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

void putLe32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Leaves the other header bytes as they are, so the caller must pass them zeroed.
void putFillerRecord(std::uint8_t* at, unsigned dataLength) {
  at[2] = 200;
  at[3] = 1;
  putLe16(at + kSectorCountOffset, 0xFFFF);
  putLe16(at + kDataLengthOffset, dataLength);
}

Bytes hostileStaggered(int disks, bool varied, int records, int sectorCount) {
  std::vector<DiskSpec> layout(static_cast<std::size_t>(disks));
  int place = 0;
  for (int d = 0; d < disks; ++d) {
    DiskSpec& disk = layout[static_cast<std::size_t>(d)];
    disk.name = "STAGGER";
    std::vector<SectorRecord>& run = disk.tracks[0];
    for (int i = 0; i < records; ++i, ++place) {
      run.push_back(fillerRecord(varied ? static_cast<std::uint8_t>(place) : 200,
                                 static_cast<std::uint16_t>(sectorCount)));
      run.back().dataLength = 0;
    }
    // Its data is the next disk's header.
    if (d + 1 < disks) run.back().dataLength = static_cast<std::uint16_t>(kDiskHeaderSize);
    // Set even for tracks without records of their own. Track 163 starts at 688 + 16 * 163 = 3296,
    // the run's record 163.
    for (int t = 0; t < kTrackCount; ++t)
      disk.trackOffset[t] = static_cast<std::uint32_t>(kDiskHeaderSize + kSectorHeaderSize * t);
  }
  return buildImage(layout);
}

Bytes hostileLongRun(int disks, int filler) {
  std::vector<DiskSpec> layout;
  for (int d = 0; d < disks; ++d) {
    const DiskSpec plain = taggedDisk(d);
    DiskSpec disk;
    disk.name = plain.name;
    disk.mediaType = plain.mediaType;
    std::vector<SectorRecord>& run = disk.tracks[0];
    for (int i = 0; i < filler; ++i) run.push_back(fillerRecord(200, 0xFFFF));
    for (int t = 0; t < kTrackCount; ++t) {
      if (plain.tracks[t].empty()) continue;
      for (SectorRecord record : plain.tracks[t]) {
        record.sectorCount = 0xFFFF;
        run.push_back(record);
      }
      // Each present track starts at the head of the run: at the default filler, 160 tracks *
      // 65535 records make 10485600 steps a disk. Tracks 160-163 keep offset 0.
      disk.trackOffset[t] = kDiskHeaderSize;
    }
    layout.push_back(disk);
  }
  return buildImage(layout);
}

Bytes plainLongRunDisks(int disks) {
  std::vector<DiskSpec> layout;
  layout.reserve(static_cast<std::size_t>(disks));
  for (int d = 0; d < disks; ++d) layout.push_back(taggedDisk(d));
  return buildImage(layout);
}
