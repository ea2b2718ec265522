// TD0 (Teledisk), its plain kind: a 12-byte header ("TD" at byte 0; byte 5
// the data rate, bit 7 single density; byte 7 bit 7: a comment block
// follows, of 10 bytes and the 16-bit length at byte 2 of text), then the
// tracks until a sector count of 0xFF. A track is 4 bytes: sector count,
// cylinder, head (bit 7: single density), a check byte; then each sector:
// C, H, R, N, flags, a check byte, and, unless flag 0x10 (a sector the
// dump skipped) or 0x20 (an ID without data), a data block: its 16-bit
// length, then a method: 0 the bytes as they are, 1 a 16-bit count of a
// 2-byte pattern, 2 runs (0, a length and the bytes; or k, a count and a
// pattern of 2^k bytes). Flags 0x02 and 0x04 are a data CRC error and a
// deleted mark. A skipped sector is read as zeros. The check bytes are not
// verified. The kind of "td", its advanced compression, stores all after
// the header (comment, tracks) as one stream of LZSS with adaptive
// Huffman codes (lzss_huffman.h), read as the plain kind once decoded.
#include <cstdio>
#include <cstring>

#include "image/d88_format.h"
#include "image/held_source.h"
#include "input/disk_format.h"
#include "input/format_list.h"
#include "input/lzss_huffman_stream.h"
#include "input/plain_tracks.h"

namespace {

constexpr std::int64_t kHeaderSize = 12;
constexpr std::uint8_t kSkipped = 0x10;
constexpr std::uint8_t kNoData = 0x20;

bool recognisesPlain(const std::uint8_t* head, std::size_t available, std::int64_t /*size*/) {
  return available >= 12 && head[0] == 'T' && head[1] == 'D' && head[2] == 0;
}

bool recognisesAdvanced(const std::uint8_t* head, std::size_t available, std::int64_t /*size*/) {
  return available >= 12 && head[0] == 't' && head[1] == 'd' && head[2] == 0;
}

// What the reasons call the bytes after the header: the file, or its
// decoded stream.
struct Body {
  const char* name;    // "the file"
  const char* suffix;  // after a position in it: "" or " of the decoded stream"
};
constexpr Body kFileBody{"the file", ""};
constexpr Body kDecodedBody{"the decoded stream", " of the decoded stream"};

// Expands the data block of length bytes at at into out (size bytes).
// False when it does not give exactly size bytes.
bool expand(ImageSource& source, std::int64_t at, std::int64_t length, std::uint8_t* out,
            std::size_t size) {
  std::uint8_t method = 0;
  if (length < 1 || source.readAt(at, &method, 1) != 1) return false;
  const std::int64_t end = at + length;
  ++at;
  if (method == 0) {
    return length - 1 == static_cast<std::int64_t>(size) && source.readAt(at, out, size) == size;
  }
  std::size_t done = 0;
  while (at < end) {
    std::uint8_t fields[4];
    if (method == 1) {
      if (source.readAt(at, fields, 4) != 4) return false;
      const std::size_t count = readLe16(fields);
      if (count * 2 > size - done) return false;
      for (std::size_t i = 0; i < count; ++i, done += 2) std::memcpy(out + done, fields + 2, 2);
      at += 4;
      continue;
    }
    if (method != 2 || source.readAt(at, fields, 2) != 2) return false;
    at += 2;
    if (fields[0] == 0) {
      if (fields[1] > size - done || source.readAt(at, out + done, fields[1]) != fields[1]) {
        return false;
      }
      done += fields[1];
      at += fields[1];
      continue;
    }
    if (fields[0] > 7) return false;
    const std::size_t pattern = std::size_t{1} << fields[0];
    std::uint8_t bytes[128];
    if (pattern * fields[1] > size - done || source.readAt(at, bytes, pattern) != pattern) {
      return false;
    }
    for (int i = 0; i < fields[1]; ++i, done += pattern) std::memcpy(out + done, bytes, pattern);
    at += static_cast<std::int64_t>(pattern);
  }
  return at == end && done == size;
}

// Walks the tracks; with disk null only checks them against the file and
// counts what the D88 form takes.
bool walk(ImageSource& source, std::int64_t at, const Body& body, bool singleDensity,
          D88Writer* disk, std::int64_t& total, std::string& reason) {
  char text[128];
  bool given[kTrackCount] = {};
  total = kDiskHeaderSize;
  while (true) {
    std::uint8_t track[4];
    if (source.readAt(at, track, 1) != 1) {
      reason = std::string(body.name) + " ends before its last track";
      return false;
    }
    if (track[0] == 0xFF) return true;
    if (source.readAt(at, track, 4) != 4) {
      reason = std::string(body.name) + " ends inside a track header";
      return false;
    }
    at += 4;
    const int t = track[1] * 2 + (track[2] & 1);
    if (track[1] >= kTrackCount / 2 || given[t]) {
      std::snprintf(text, sizeof text, "cylinder %d head %d is beyond a disk or given twice",
                    track[1], track[2] & 1);
      reason = text;
      return false;
    }
    given[t] = true;
    if (disk != nullptr) disk->startTrack(t);
    for (int i = 0; i < track[0]; ++i) {
      std::uint8_t id[6];
      if (source.readAt(at, id, 6) != 6 || id[3] > 6) {
        std::snprintf(text, sizeof text,
                      "the sector header at byte %lld%s is cut short or sized beyond 8192",
                      static_cast<long long>(at), body.suffix);
        reason = text;
        return false;
      }
      at += 6;
      const std::uint8_t flags = id[4];
      const bool stored = (flags & (kSkipped | kNoData)) == 0;
      const std::size_t size = (flags & kNoData) != 0 ? 0 : std::size_t{128} << id[3];
      std::int64_t length = 0;
      if (stored) {
        std::uint8_t field[2];
        if (source.readAt(at, field, 2) != 2) {
          reason = std::string(body.name) + " ends inside a sector's data";
          return false;
        }
        length = readLe16(field);
        at += 2;
        if (at + length > source.size()) {
          std::snprintf(text, sizeof text, "the data of cylinder %d R %d lies beyond %s", track[1],
                        id[2], body.name);
          reason = text;
          return false;
        }
      }
      total += kSectorHeaderSize + static_cast<std::int64_t>(size);
      if (total > static_cast<std::int64_t>(D88Writer::kLimit)) {
        reason = D88Writer::kTooLarge;
        return false;
      }
      if (disk != nullptr) {
        WrittenSector sector{id[0], id[1], id[2], id[3]};
        sector.density = singleDensity || (track[2] & 0x80) != 0 ? kSingleDensity : kDoubleDensity;
        sector.deletedMark = (flags & 0x04) != 0 ? kDeletedDataMark : 0;
        sector.status = (flags & kNoData) != 0 ? kStatusNoDataMark
                        : (flags & 0x02) != 0  ? kStatusDataCrcError
                                               : kStatusNormal;
        std::uint8_t* data = disk->addSector(sector, size);
        if (data == nullptr || (stored && !expand(source, at, length, data, size))) {
          std::snprintf(text, sizeof text,
                        "the data of cylinder %d R %d does not expand to %zu bytes", track[1],
                        id[2], size);
          reason = text;
          return false;
        }
      }
      at += length;
    }
  }
}

// Reads the tracks (and the comment before them, if head says one is
// there) from at in body.
bool readBody(const std::uint8_t* head, ImageSource& source, std::int64_t at, const Body& body,
              D88Writer& disk, std::string& reason) {
  if ((head[7] & 0x80) != 0) {
    std::uint8_t comment[10];
    if (source.readAt(at, comment, sizeof comment) != sizeof comment) {
      reason = std::string(body.name) + " ends inside its comment";
      return false;
    }
    at += 10 + readLe16(comment + 2);
  }
  const bool single = (head[5] & 0x80) != 0;
  std::int64_t total = 0;
  if (!walk(source, at, body, single, nullptr, total, reason)) return false;
  disk.begin(mediaOfTracks(head[5] == 2 ? 7680 : 0, 160), false, static_cast<std::size_t>(total));
  return walk(source, at, body, single, &disk, total, reason);
}

// Reads the file's header into head. False when it is cut short (reason
// says so).
bool readHeader(ImageSource& source, std::uint8_t (&head)[kHeaderSize], std::string& reason) {
  if (source.readAt(0, head, sizeof head) == sizeof head) return true;
  reason = "its header is cut short";
  return false;
}

bool readPlain(ImageSource& source, D88Writer& disk, std::string& reason) {
  std::uint8_t head[kHeaderSize];
  if (!readHeader(source, head, reason)) return false;
  return readBody(head, source, kHeaderSize, kFileBody, disk, reason);
}

bool readAdvanced(ImageSource& source, D88Writer& disk, std::string& reason) {
  std::uint8_t head[kHeaderSize];
  if (!readHeader(source, head, reason)) return false;
  LzssHuffmanStream stream(source, kHeaderSize);
  HeldSource decoded;
  decoded.hold(stream);
  if (decoded.tooLarge()) {
    reason = "its compressed data decodes to more than 256 MiB";
    return false;
  }
  if (readBody(head, decoded, 0, kDecodedBody, disk, reason)) return true;
  // Bits after the last code are no fault while the tracks are whole.
  if (stream.cutShort()) {
    const long long at = kHeaderSize + stream.cutAt();
    char text[96];
    std::snprintf(text, sizeof text, "its compressed data ends inside a code at byte %lld", at);
    reason = text;
  }
  return false;
}

}  // namespace

const DiskFormat kTd0Format{"TD0", 0, recognisesPlain, readPlain, "damaged TD0 image"};
const DiskFormat kTd0AdvancedFormat{"TD0", 0, recognisesAdvanced, readAdvanced,
                                    "damaged TD0 image"};
