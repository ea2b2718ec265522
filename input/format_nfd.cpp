// NFD, revisions 0 and 1: every sector with its ID, density, deleted mark
// and status. Both begin with a 0x120-byte header:
//   0 "T98FDDIMAGE.R0" or ".R1" (16 bytes), 16 a comment (256 bytes),
//   0x110 the header's size (32-bit: where the data starts),
//   0x114 write protection (non-zero: protected), 0x115 heads.
// Each sector entry is 16 bytes: C, H, R, N, MFM (1) or FM (0), deleted
// mark (1), status (as the D88 status byte), three controller bytes, the
// number of retry copies of its data that follow it, then 5 bytes more.
// Revision 0 follows the header with 163 tracks of 26 entries (C 0xFF:
// none); revision 1 with 164 track offsets, each to a 16-byte track header
// (16-bit sector and diagnostic counts), its sector entries and its
// diagnostic entries of 16 bytes: the command, C, H, R, N, the status,
// three controller bytes, the number of retry copies of its data at byte 9
// and its data's length (32-bit) at byte 10. The data follows the header,
// track by track: each sector's bytes and its retry copies, then each
// diagnostic's and its copies.
#include <cstdio>
#include <cstring>
#include <vector>

#include "image/d88_format.h"
#include "input/disk_format.h"
#include "input/format_list.h"
#include "input/plain_tracks.h"

namespace {

constexpr std::size_t kHeaderSize = 0x120;
constexpr std::size_t kEntrySize = 16;
constexpr int kR0Tracks = 163;
constexpr int kR0Entries = 26;
constexpr std::int64_t kR1TrackTable = 0x120;
constexpr std::int64_t kTotalBound = std::int64_t{1} << 62;

int revisionOf(const std::uint8_t* head, std::size_t available) {
  if (available < 16 || std::memcmp(head, "T98FDDIMAGE.R", 13) != 0 || head[14] != 0) return -1;
  return head[13] == '0' ? 0 : head[13] == '1' ? 1 : -1;
}

bool recognises(const std::uint8_t* head, std::size_t available, std::int64_t /*size*/) {
  return revisionOf(head, available) >= 0;
}

// The tracks' entries, read from the file one track at a time.
class Tracks {
 public:
  Tracks(ImageSource& from, int revision) : source(from), r1(revision == 1) {}
  // Reads track t's entries; false iff they lie beyond the file.
  bool load(int t, std::string& reason);
  int sectors = 0;
  int diagnostics = 0;
  // Entry i (sectors first, then diagnostics) of the track loaded.
  void entry(int i, std::uint8_t (&out)[kEntrySize]) const {
    std::memcpy(out, entries.data() + kEntrySize * static_cast<unsigned>(i), kEntrySize);
  }

 private:
  ImageSource& source;
  bool r1;
  std::int64_t entriesAt = 0;
  // The entries of the track loaded, read at once; within the file's size.
  std::vector<std::uint8_t> entries;
  bool readEntries(int count) {
    entries.resize(kEntrySize * static_cast<unsigned>(count));
    return source.readAt(entriesAt, entries.data(), entries.size()) == entries.size();
  }
};

bool Tracks::load(int t, std::string& reason) {
  sectors = 0;
  diagnostics = 0;
  char text[96];
  if (!r1) {
    if (t >= kR0Tracks) return true;
    entriesAt = static_cast<std::int64_t>(kHeaderSize + kEntrySize * kR0Entries * t);
    if (entriesAt + std::int64_t{16} * kR0Entries > source.size()) {
      std::snprintf(text, sizeof text, "the file ends inside the sector table of track %d", t);
      reason = text;
      return false;
    }
    readEntries(kR0Entries);
    while (sectors < kR0Entries) {
      std::uint8_t id[kEntrySize];
      entry(sectors, id);
      if (id[0] == 0xFF) break;
      ++sectors;
    }
    return true;
  }
  std::uint8_t offset[4];
  if (source.readAt(kR1TrackTable + std::int64_t{4} * t, offset, 4) != 4) {
    reason = "the file ends inside its track table";
    return false;
  }
  const std::int64_t at = readLe32(offset);
  if (at == 0) return true;
  std::uint8_t header[kEntrySize];
  if (source.readAt(at, header, sizeof header) != sizeof header) {
    std::snprintf(text, sizeof text, "track %d's header at byte %lld lies beyond the file", t,
                  static_cast<long long>(at));
    reason = text;
    return false;
  }
  sectors = readLe16(header);
  diagnostics = readLe16(header + 2);
  entriesAt = at + static_cast<std::int64_t>(kEntrySize);
  if (entriesAt + std::int64_t{16} * (sectors + diagnostics) > source.size()) {
    std::snprintf(text, sizeof text, "track %d's %d sector entries lie beyond the file", t,
                  sectors + diagnostics);
    reason = text;
    return false;
  }
  readEntries(sectors + diagnostics);
  return true;
}

// The data bytes entry takes, its retry copies with it.
std::int64_t dataBytes(const std::uint8_t (&id)[kEntrySize], bool diagnostic) {
  const std::int64_t copies = 1 + std::int64_t{diagnostic ? id[9] : id[10]};
  if (diagnostic) return copies * readLe32(id + 10);
  return id[3] > 7 ? -1 : copies * (std::int64_t{128} << id[3]);
}

bool read(ImageSource& source, D88Writer& disk, std::string& reason) {
  std::uint8_t head[kHeaderSize];
  if (source.readAt(0, head, sizeof head) != sizeof head) {
    reason = "its header is cut short";
    return false;
  }
  const int revision = revisionOf(head, sizeof head);
  const std::int64_t dataStart = readLe32(head + 0x110);
  Tracks tracks(source, revision);
  // First every count and size against the file, then the reading.
  std::int64_t total = 0;
  std::int64_t records = 0;
  std::int64_t largestTrack = 0;
  int lastTrack = 0;
  for (int t = 0; t < kTrackCount; ++t) {
    if (!tracks.load(t, reason)) return false;
    records += tracks.sectors;
    std::int64_t trackBytes = 0;
    for (int i = 0; i < tracks.sectors + tracks.diagnostics; ++i) {
      std::uint8_t id[kEntrySize];
      tracks.entry(i, id);
      const std::int64_t bytes = dataBytes(id, i >= tracks.sectors);
      if (bytes < 0) {
        reason = "a sector's size code is beyond 7";
        return false;
      }
      // Held below what adding the data's start could overflow: a
      // diagnostic's 32-bit length times its copies, in every entry.
      total = bytes > kTotalBound - total ? kTotalBound : total + bytes;
      if (i < tracks.sectors) trackBytes += std::int64_t{128} << id[3];
    }
    if (tracks.sectors > 0) lastTrack = t;
    if (trackBytes > largestTrack) largestTrack = trackBytes;
  }
  if (dataStart < static_cast<std::int64_t>(kHeaderSize) || dataStart + total > source.size()) {
    char text[128];
    std::snprintf(text, sizeof text,
                  "its sectors need %lld bytes from byte %lld, the file has %lld",
                  static_cast<long long>(total), static_cast<long long>(dataStart),
                  static_cast<long long>(source.size()));
    reason = text;
    return false;
  }
  disk.begin(mediaOfTracks(largestTrack, lastTrack), head[0x114] != 0,
             static_cast<std::size_t>(kDiskHeaderSize + total + records * kSectorHeaderSize));
  std::int64_t at = dataStart;
  for (int t = 0; t < kTrackCount; ++t) {
    tracks.load(t, reason);
    if (tracks.sectors > 0) disk.startTrack(t);
    for (int i = 0; i < tracks.sectors + tracks.diagnostics; ++i) {
      std::uint8_t id[kEntrySize];
      tracks.entry(i, id);
      const bool diagnostic = i >= tracks.sectors;
      const std::int64_t bytes = dataBytes(id, diagnostic);
      if (!diagnostic) {
        WrittenSector sector{id[0],
                             id[1],
                             id[2],
                             id[3],
                             id[4] != 0 ? kDoubleDensity : kSingleDensity,
                             id[5] != 0 ? kDeletedDataMark : std::uint8_t{0},
                             id[6]};
        if (!disk.copySector(sector, source, at, std::size_t{128} << id[3], reason)) return false;
      }
      at += bytes;
    }
  }
  return true;
}

}  // namespace

const DiskFormat kNfdFormat{"NFD", 0, recognises, read, "damaged NFD image"};
