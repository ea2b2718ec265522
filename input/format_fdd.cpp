// FDD (Virtual98): a header of 0xDC bytes, "VFD1.0" at byte 0 and write
// protection (non-zero: protected) at byte 0x88, then 160 tracks of 26
// sector entries of 12 bytes: C, H, R, N, a fill byte, two bytes more, and
// the 32-bit file offset of the sector's data at byte 8 (0xFFFFFFFF: the
// sector is the fill byte throughout, its data not stored). An entry whose
// C is 0xFF is none. It records IDs but no deleted marks or status.
#include <cstdio>
#include <cstring>
#include <vector>

#include "image/d88_format.h"
#include "input/disk_format.h"
#include "input/format_list.h"
#include "input/plain_tracks.h"

namespace {

constexpr std::int64_t kTableAt = 0xDC;
constexpr int kTracks = 160;
constexpr int kEntries = 26;
constexpr std::size_t kEntrySize = 12;
constexpr std::uint32_t kFilled = 0xFFFFFFFF;
constexpr std::size_t kTableSize = std::size_t{kTracks} * kEntries * kEntrySize;

// Entry i of track t in the sector table.
const std::uint8_t* entryAt(const std::vector<std::uint8_t>& table, int t, int i) {
  const std::size_t at =
      (std::size_t{kEntries} * static_cast<unsigned>(t) + static_cast<unsigned>(i)) * kEntrySize;
  return &table[at];
}

bool recognises(const std::uint8_t* head, std::size_t available, std::int64_t /*size*/) {
  return available >= 6 && std::memcmp(head, "VFD1.0", 6) == 0;
}

bool read(ImageSource& source, D88Writer& disk, std::string& reason) {
  std::uint8_t protect = 0;
  // 49920 bytes: read once, not per track.
  std::vector<std::uint8_t> table(kTableSize);
  if (source.readAt(0x88, &protect, 1) != 1 ||
      source.readAt(kTableAt, table.data(), kTableSize) != kTableSize) {
    reason = "its sector table is cut short";
    return false;
  }
  std::int64_t total = 0;
  std::int64_t largestTrack = 0;
  int lastTrack = 0;
  for (int t = 0; t < kTracks; ++t) {
    std::int64_t trackBytes = 0;
    for (int i = 0; i < kEntries; ++i) {
      const std::uint8_t* id = entryAt(table, t, i);
      if (id[0] == 0xFF) continue;
      if (id[3] > 7) {
        reason = "a sector's size code is beyond 7";
        return false;
      }
      const std::int64_t size = std::int64_t{128} << id[3];
      const std::uint32_t at = readLe32(id + 8);
      if (at != kFilled && at + size > source.size()) {
        char text[128];
        std::snprintf(text, sizeof text,
                      "the data of track %d's sector R %d at byte %lu lies beyond the file", t,
                      id[2], static_cast<unsigned long>(at));
        reason = text;
        return false;
      }
      total += kSectorHeaderSize + size;
      trackBytes += size;
      lastTrack = t;
    }
    if (trackBytes > largestTrack) largestTrack = trackBytes;
  }
  disk.begin(mediaOfTracks(largestTrack, lastTrack), protect != 0,
             static_cast<std::size_t>(kDiskHeaderSize + total));
  for (int t = 0; t < kTracks; ++t) {
    bool started = false;
    for (int i = 0; i < kEntries; ++i) {
      const std::uint8_t* id = entryAt(table, t, i);
      if (id[0] == 0xFF) continue;
      if (!started) started = disk.startTrack(t);
      const std::size_t length = std::size_t{128} << id[3];
      std::uint8_t* data = disk.addSector(WrittenSector{id[0], id[1], id[2], id[3]}, length);
      if (data == nullptr) {
        reason = D88Writer::kTooLarge;
        return false;
      }
      const std::uint32_t at = readLe32(id + 8);
      if (at == kFilled) {
        std::memset(data, id[4], length);
      } else if (source.readAt(at, data, length) != length) {
        reason = "cannot be read";
        return false;
      }
    }
  }
  return true;
}

}  // namespace

const DiskFormat kFddFormat{"FDD", kGapDeleted | kGapStatus, recognises, read, "damaged FDD image"};
