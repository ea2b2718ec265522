// IMD (ImageDisk): an ASCII header "IMD " ending at its first 0x1A byte,
// then the tracks, each:
//   mode (0-2 FM, 3-5 MFM), cylinder, head (bit 7: a cylinder map
//   follows, bit 6: a head map follows), sector count, size code (0-6, or
//   0xFF: a table of 16-bit sizes follows the maps), the sector numbers,
//   the maps, then each sector's record: a type byte and its data.
// Types: 0 no data; 1 data; 2 one byte that fills the sector; 3 and 4 the
// same with a deleted mark; 5 and 6 with a data error; 7 and 8 with both.
// It records every ID, the deleted marks and data errors (not ID errors).
#include <cstdio>
#include <cstring>

#include "image/d88_format.h"
#include "input/disk_format.h"
#include "input/format_list.h"
#include "input/plain_tracks.h"

namespace {

// The text header is at most this long.
constexpr std::size_t kMaxHeader = 1 << 16;
constexpr int kMaxSectors = 255;

bool recognises(const std::uint8_t* head, std::size_t available, std::int64_t /*size*/) {
  return available >= 4 && std::memcmp(head, "IMD ", 4) == 0;
}

// One track's header, maps and sizes as the file gives them.
struct ImdTrack {
  int mode, cylinder, head, count;
  std::uint8_t r[kMaxSectors], c[kMaxSectors], h[kMaxSectors];
  int n[kMaxSectors];
  std::int64_t records;  // where its sector records start
};

// Reads the track at at; false (reason says why) when it does not fit the
// file.
bool readTrack(ImageSource& source, std::int64_t at, ImdTrack& track, std::string& reason) {
  std::uint8_t fields[5];
  char text[128];
  if (source.readAt(at, fields, 5) != 5) {
    std::snprintf(text, sizeof text, "the file ends inside a track header at byte %lld",
                  static_cast<long long>(at));
    reason = text;
    return false;
  }
  track.mode = fields[0];
  track.cylinder = fields[1];
  track.head = fields[2] & 1;
  track.count = fields[3];
  const int code = fields[4];
  if (track.mode > 5 || (fields[2] & 0x3E) != 0 || (code > 6 && code != 0xFF)) {
    std::snprintf(text, sizeof text,
                  "the track header at byte %lld has mode %d, head byte 0x%02X, size code %d",
                  static_cast<long long>(at), track.mode, fields[2], code);
    reason = text;
    return false;
  }
  if (track.cylinder >= kTrackCount / 2) {
    std::snprintf(text, sizeof text, "cylinder %d lies beyond the 82 a disk holds", track.cylinder);
    reason = text;
    return false;
  }
  at += 5;
  const auto count = static_cast<std::size_t>(track.count);
  const auto map = [&](std::uint8_t* out, bool present, std::uint8_t fill) {
    if (!present) {
      std::memset(out, fill, count);
      return true;
    }
    const bool whole = source.readAt(at, out, count) == count;
    at += track.count;
    return whole;
  };
  bool whole = map(track.r, true, 0) &&
               map(track.c, (fields[2] & 0x80) != 0, static_cast<std::uint8_t>(track.cylinder)) &&
               map(track.h, (fields[2] & 0x40) != 0, static_cast<std::uint8_t>(track.head));
  for (int i = 0; whole && i < track.count; ++i) {
    if (code != 0xFF) {
      track.n[i] = code;
      continue;
    }
    std::uint8_t size[2];
    whole = source.readAt(at, size, 2) == 2;
    at += 2;
    track.n[i] = sizeCode(readLe16(size));
    if (whole && track.n[i] < 0) {
      std::snprintf(text, sizeof text, "a sector of cylinder %d has a size of %d bytes",
                    track.cylinder, readLe16(size));
      reason = text;
      return false;
    }
  }
  if (!whole) {
    std::snprintf(text, sizeof text, "the file ends inside the maps of cylinder %d head %d",
                  track.cylinder, track.head);
    reason = text;
    return false;
  }
  track.records = at;
  return true;
}

// The bytes a record of type takes in the file after its type byte.
std::int64_t storedBytes(std::uint8_t type, int n) {
  if (type == 0) return 0;
  return type % 2 == 0 ? 1 : std::int64_t{128} << n;
}

bool read(ImageSource& source, D88Writer& disk, std::string& reason) {
  // The header's end, looked for a block at a time.
  std::int64_t first = -1;
  for (std::int64_t at = 0; first < 0 && at < static_cast<std::int64_t>(kMaxHeader);) {
    std::uint8_t block[1024];
    const std::size_t got = source.readAt(at, block, sizeof block);
    const void* end = std::memchr(block, 0x1A, got);
    if (end != nullptr) first = at + (static_cast<const std::uint8_t*>(end) - block) + 1;
    if (got < sizeof block) break;
    at += static_cast<std::int64_t>(got);
  }
  if (first < 0) {
    reason = "its header has no end (0x1A)";
    return false;
  }
  // First every count and size against the file and the bound, then the
  // reading.
  ImdTrack track;
  std::int64_t total = kDiskHeaderSize;
  std::int64_t largestTrack = 0;
  int lastTrack = 0;
  bool given[kTrackCount] = {};
  char text[128];
  for (std::int64_t at = first; at < source.size();) {
    if (!readTrack(source, at, track, reason)) return false;
    const int t = track.cylinder * 2 + track.head;
    if (given[t]) {
      std::snprintf(text, sizeof text, "cylinder %d head %d is given twice", track.cylinder,
                    track.head);
      reason = text;
      return false;
    }
    given[t] = true;
    lastTrack = t > lastTrack ? t : lastTrack;
    at = track.records;
    std::int64_t trackBytes = 0;
    // Where the file ends, said as such: not where a record was looked for.
    const auto endsInside = [&] {
      std::snprintf(text, sizeof text,
                    "the file ends at byte %lld, inside the sectors of cylinder %d head %d",
                    static_cast<long long>(source.size()), track.cylinder, track.head);
      reason = text;
      return false;
    };
    for (int i = 0; i < track.count; ++i) {
      std::uint8_t type = 0;
      if (source.readAt(at, &type, 1) != 1) return endsInside();
      if (type > 8) {
        std::snprintf(text, sizeof text, "a sector record of no known type at byte %lld",
                      static_cast<long long>(at));
        reason = text;
        return false;
      }
      at += 1 + storedBytes(type, track.n[i]);
      const std::int64_t size = type == 0 ? 0 : std::int64_t{128} << track.n[i];
      total += kSectorHeaderSize + size;
      trackBytes += size;
    }
    if (at > source.size()) return endsInside();
    if (total > static_cast<std::int64_t>(D88Writer::kLimit)) {
      reason = D88Writer::kTooLarge;
      return false;
    }
    largestTrack = trackBytes > largestTrack ? trackBytes : largestTrack;
  }
  disk.begin(mediaOfTracks(largestTrack, lastTrack), false, static_cast<std::size_t>(total));
  for (std::int64_t at = first; at < source.size();) {
    readTrack(source, at, track, reason);
    disk.startTrack(track.cylinder * 2 + track.head);
    at = track.records;
    for (int i = 0; i < track.count; ++i) {
      std::uint8_t type = 0;
      source.readAt(at, &type, 1);
      WrittenSector sector{track.c[i], track.h[i], track.r[i],
                           static_cast<std::uint8_t>(track.n[i])};
      sector.density = track.mode <= 2 ? kSingleDensity : kDoubleDensity;
      sector.deletedMark = type == 3 || type == 4 || type >= 7 ? kDeletedDataMark : 0;
      sector.status = type == 0 ? kStatusNoDataMark : type >= 5 ? kStatusDataCrcError : 0;
      const std::size_t length = type == 0 ? 0 : std::size_t{128} << track.n[i];
      std::uint8_t* data = disk.addSector(sector, length);
      const auto stored = static_cast<std::size_t>(storedBytes(type, track.n[i]));
      if (data != nullptr && stored == 1) {
        std::uint8_t fill = 0;
        source.readAt(at + 1, &fill, 1);
        std::memset(data, fill, length);
      } else if (data == nullptr || source.readAt(at + 1, data, stored) != stored) {
        reason = "cannot be read";
        return false;
      }
      at += 1 + static_cast<std::int64_t>(stored);
    }
  }
  return true;
}

}  // namespace

const DiskFormat kImdFormat{"IMD", 0, recognises, read, "damaged IMD image"};
