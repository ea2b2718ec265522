/*
 * Serialises a disk specification into the byte images of several floppy formats, each built in
 * memory and returned whole. The formats that store tracks alone share appendTracks, which joins
 * the sectors' data and drops their IDs; the others walk the records and write an ID and flags for
 * each. Headers and tables at fixed offsets are first sized with zeros and then patched, since the
 * put helpers overwrite and never grow the buffer. The advanced TD0 writer starts from the plain
 * writer's output and codes what follows its header.
 */
#include "testing/format_writers.h"

#include <algorithm>
#include <cstring>

#include "testing/lzss_huffman_encoder.h"

namespace {

void putLe16(Bytes& out, std::size_t at, std::uint32_t value) {
  out[at] = static_cast<std::uint8_t>(value);
  out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void putLe32(Bytes& out, std::size_t at, std::uint32_t value) {
  // Low byte first: 4096 is stored as 00 10 00 00.
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The tracks' data; a track without records as trackBytes zeros when
// trackBytes is not 0.
void appendTracks(Bytes& out, const DiskSpec& disk, int cylinders, std::size_t trackBytes = 0) {
  for (int t = 0; t < cylinders * 2; ++t) {
    // The padding keeps later tracks at their fixed offsets: 8192 zeros stand for eight sectors of
    // 1024 bytes. With trackBytes 0 nothing is added and the following tracks move up.
    if (disk.tracks[t].empty()) out.insert(out.end(), trackBytes, 0);
    for (const SectorRecord& record : disk.tracks[t]) {
      out.insert(out.end(), record.data.begin(), record.data.end());
    }
  }
}

// The 16-byte NFD entry of a record.
void putNfdEntry(Bytes& out, std::size_t at, const SectorRecord& record) {
  // Bytes 7 to 15 are not written here and keep the caller's zeros; revision 1 sets byte 10
  // afterwards.
  out[at] = record.c;
  out[at + 1] = record.h;
  out[at + 2] = record.r;
  out[at + 3] = record.n;
  out[at + 4] = record.density == kSingleDensity ? 0 : 1;
  out[at + 5] = record.deletedMark == kDeletedDataMark ? 1 : 0;
  out[at + 6] = record.status;
}

// In revision 1, a record with a data CRC error is stored with a retry's
// copy of its data, and its track with a diagnostic of 16 bytes and a copy.
bool hasNfdRetry(const SectorRecord& record) { return record.status == kStatusDataCrcError; }
constexpr std::size_t kNfdDiagnosticBytes = 16;

// The CRC-16 (polynomial 0xA097, from 0) that TD0's check bytes are of.
std::uint16_t td0Crc(const std::uint8_t* bytes, std::size_t count) {
  // Works from the high bit down. Bits shifted above bit 15 stay in the wider variable but never
  // decide an XOR, and the final cast drops them. The single byte 0x01 starts as 0x0100, reaches
  // 0x8000 after seven shifts and gives 0xA097 after the eighth.
  unsigned crc = 0;
  for (std::size_t i = 0; i < count; ++i) {
    crc ^= static_cast<unsigned>(bytes[i]) << 8;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) != 0 ? (crc << 1) ^ 0xA097 : crc << 1;
  }
  return static_cast<std::uint16_t>(crc);
}

// Tracks 0 to 2 * cylinders - 1 that hold records, marked 1, from at on.
void markTracks(Bytes& out, std::size_t at, const DiskSpec& disk, int cylinders) {
  // With 80 cylinders this fills bytes 1 to 160, which fits both callers: DIM's text starts at 171
  // (0xAB), and DCP's header has 162 bytes.
  for (int t = 0; t < cylinders * 2; ++t) out[at + t] = disk.tracks[t].empty() ? 0 : 1;
}

}  // namespace

Bytes writeFdi(const DiskSpec& disk, int cylinders, int sectors, int sectorSize) {
  Bytes out(4096, 0);
  putLe32(out, 4, 0x10);
  putLe32(out, 8, 4096);
  // The size is computed from the geometry, not counted from the tracks, so the disk must hold
  // exactly that much: 80 cylinders, 18 sectors and 256 bytes make 737280.
  putLe32(out, 12, static_cast<std::uint32_t>(cylinders * 2 * sectors * sectorSize));
  putLe32(out, 16, static_cast<std::uint32_t>(sectorSize));
  putLe32(out, 20, static_cast<std::uint32_t>(sectors));
  putLe32(out, 24, 2);
  putLe32(out, 28, static_cast<std::uint32_t>(cylinders));
  appendTracks(out, disk, cylinders);
  return out;
}

Bytes writeRaw(const DiskSpec& disk, int cylinders) {
  Bytes out;
  appendTracks(out, disk, cylinders);
  return out;
}

// Goes over the tracks twice in the same order, first for the index and then for the sectors'
// data. No sector entry records where its data starts, so the second pass must store exactly what
// the first announced, retry copies and diagnostics included.
Bytes writeNfd(const DiskSpec& disk, int revision) {
  Bytes out(0x120, 0);
  std::memcpy(out.data(), revision == 0 ? "T98FDDIMAGE.R0" : "T98FDDIMAGE.R1", 14);
  out[0x114] = disk.writeProtect != 0 ? 1 : 0;
  out[0x115] = 2;
  if (revision == 0) {
    // A fixed index of 163 tracks with 26 slots each: 288 + 67808 + 16 = 68112 bytes. A slot
    // without a record starts with 0xFF; records past the 26th are left out here and again in the
    // data pass.
    out.resize(0x120 + 163 * 26 * 16 + 16, 0);
    for (int t = 0; t < 163; ++t) {
      for (int i = 0; i < 26; ++i) {
        const std::size_t at = 0x120 + (std::size_t{26} * t + i) * 16;
        if (i < static_cast<int>(disk.tracks[t].size())) {
          putNfdEntry(out, at, disk.tracks[t][i]);
        } else {
          out[at] = 0xFF;
        }
      }
    }
  } else {
    // The offsets from 0x120 to 0x3C0 leave room for 168 tracks of 4 bytes each; a track without
    // records keeps offset 0.
    out.resize(0x3C0, 0);
    for (int t = 0; t < kTrackCount; ++t) {
      const std::vector<SectorRecord>& records = disk.tracks[t];
      if (records.empty()) continue;
      // Taken before the buffer grows, so it is the offset of this track's own header. Eight
      // records, one of them with a data CRC error, take 16 + 16 * 9 = 160 bytes.
      const std::size_t at = out.size();
      const bool diagnosed = std::any_of(records.begin(), records.end(), hasNfdRetry);
      putLe32(out, 0x120 + std::size_t{4} * t, static_cast<std::uint32_t>(at));
      out.resize(at + 16 + 16 * (records.size() + (diagnosed ? 1 : 0)), 0);
      putLe16(out, at, static_cast<std::uint32_t>(records.size()));
      putLe16(out, at + 2, diagnosed ? 1 : 0);
      for (std::size_t i = 0; i < records.size(); ++i) {
        putNfdEntry(out, at + 16 + 16 * i, records[i]);
        out[at + 16 + 16 * i + 10] = hasNfdRetry(records[i]) ? 1 : 0;
      }
      if (diagnosed) {
        const std::size_t entry = at + 16 + 16 * records.size();
        out[entry] = 0x46;  // the command: READ DATA
        out[entry + 9] = 1;
        // This is the length of one block; the data pass appends two for the track, 32 bytes in
        // all.
        putLe32(out, entry + 10, static_cast<std::uint32_t>(kNfdDiagnosticBytes));
      }
    }
  }
  // The index is complete and no data is appended yet, so the size now is the offset at which the
  // data starts. This must stay between the two passes.
  putLe32(out, 0x110, static_cast<std::uint32_t>(out.size()));
  for (int t = 0; t < (revision == 0 ? 163 : kTrackCount); ++t) {
    const std::vector<SectorRecord>& records = disk.tracks[t];
    bool diagnosed = false;
    for (std::size_t i = 0; i < records.size() && (revision == 1 || i < 26); ++i) {
      out.insert(out.end(), records[i].data.begin(), records[i].data.end());
      if (revision == 1 && hasNfdRetry(records[i])) {
        // The retry's copy, read otherwise.
        out.insert(out.end(), records[i].data.begin(), records[i].data.end());
        // Only the last byte differs from the first reading, which is enough to tell which of the
        // two a reader took.
        out.back() ^= 0xFF;
        diagnosed = true;
      }
    }
    // The diagnostic's data and its copy.
    if (diagnosed) out.insert(out.end(), 2 * kNfdDiagnosticBytes, 0xDD);
  }
  return out;
}

Bytes writeFdd(const DiskSpec& disk) {
  constexpr std::size_t kTable = 0xDC;
  // The table gets its full size at once, 160 * 26 * 12 = 49920 bytes, so entries can be patched
  // while data is appended behind it in the same pass. The first stored sector lands at 220 +
  // 49920 = 50140.
  Bytes out(kTable + std::size_t{160} * 26 * 12, 0);
  std::memcpy(out.data(), "VFD1.00", 7);
  out[0x88] = disk.writeProtect != 0 ? 1 : 0;
  for (int t = 0; t < 160; ++t) {
    for (int i = 0; i < 26; ++i) {
      const std::size_t at = kTable + (std::size_t{26} * t + i) * 12;
      if (i >= static_cast<int>(disk.tracks[t].size())) {
        out[at] = 0xFF;
        continue;
      }
      const SectorRecord& record = disk.tracks[t][i];
      out[at] = record.c;
      out[at + 1] = record.h;
      out[at + 2] = record.r;
      out[at + 3] = record.n;
      // The check for empty data comes first because all_of holds for no bytes, and there would be
      // no data[0] to store.
      const bool filled =
          !record.data.empty() && std::all_of(record.data.begin(), record.data.end(),
                                              [&](std::uint8_t b) { return b == record.data[0]; });
      if (filled) {
        out[at + 4] = record.data[0];
        // Takes the place of an offset: the sector has no data in the file, only its fill byte in
        // the entry.
        putLe32(out, at + 8, 0xFFFFFFFF);
      } else {
        // Read before the insert, the size is the offset at which this sector's data will start.
        putLe32(out, at + 8, static_cast<std::uint32_t>(out.size()));
        out.insert(out.end(), record.data.begin(), record.data.end());
      }
    }
  }
  return out;
}

Bytes writeDim(const DiskSpec& disk, std::uint8_t type, int cylinders, std::size_t trackBytes) {
  Bytes out(256, 0);
  out[0] = type;
  markTracks(out, 1, disk, cylinders);
  std::memcpy(out.data() + 0xAB, "DIFC HEADER  ", 13);
  // With trackBytes set, a track without records is stored as zeros although its mark above stays
  // 0, since the marks go by the records alone.
  appendTracks(out, disk, cylinders, trackBytes);
  return out;
}

Bytes writeDcp(const DiskSpec& disk, std::uint8_t type, int cylinders, std::size_t trackBytes) {
  Bytes out(162, 0);
  out[0] = type;
  markTracks(out, 1, disk, cylinders);
  appendTracks(out, disk, cylinders, trackBytes);
  return out;
}

Bytes writeImd(const DiskSpec& disk) {
  const char kHeader[] = "IMD 1.18: 25/12/2026 00:00:00\r\nd88cut test disk\x1A";
  // The - 1 drops the literal's closing NUL; the first track must follow the 0x1A directly.
  Bytes out(kHeader, kHeader + sizeof kHeader - 1);
  for (int t = 0; t < kTrackCount; ++t) {
    const std::vector<SectorRecord>& records = disk.tracks[t];
    if (records.empty()) continue;
    // Decides how sizes are stored: one size goes into the track header as its code, while mixed
    // sizes put 0xFF there and add a table after the ID maps.
    const bool oneSize = std::all_of(records.begin(), records.end(),
                                     [&](const SectorRecord& r) { return r.n == records[0].n; });
    out.push_back(records[0].density == kSingleDensity ? 0 : 3);
    out.push_back(static_cast<std::uint8_t>(t >> 1));
    out.push_back(static_cast<std::uint8_t>((t & 1) | 0xC0));  // both maps follow
    out.push_back(static_cast<std::uint8_t>(records.size()));
    out.push_back(oneSize ? records[0].n : 0xFF);
    for (const SectorRecord& r : records) out.push_back(r.r);
    for (const SectorRecord& r : records) out.push_back(r.c);
    for (const SectorRecord& r : records) out.push_back(r.h);
    for (const SectorRecord& r : records) {
      if (oneSize) break;
      // The size in bytes, low byte first: n of 3 gives 1024, stored as 00 04.
      out.push_back(static_cast<std::uint8_t>(128 << r.n));
      out.push_back(static_cast<std::uint8_t>((128 << r.n) >> 8));
    }
    for (const SectorRecord& r : records) {
      const bool filled =
          std::all_of(r.data.begin(), r.data.end(), [&](std::uint8_t b) { return b == r.data[0]; });
      const bool deleted = r.deletedMark == kDeletedDataMark;
      const bool error = r.status == kStatusDataCrcError;
      // Each plain type is odd and its compressed form is the next number: a deleted sector with a
      // data CRC error has 7, or 8 when it is filled.
      const int type = error ? (deleted ? 7 : 5) : deleted ? 3 : 1;
      out.push_back(static_cast<std::uint8_t>(type + (filled ? 1 : 0)));
      if (filled) {
        out.push_back(r.data[0]);
      } else {
        out.insert(out.end(), r.data.begin(), r.data.end());
      }
    }
  }
  return out;
}

Bytes writeTd0(const DiskSpec& disk) {
  Bytes out = {'T', 'D', 0, 0, 21, 0, 0, 0, 0, 2, 0, 0};
  // The check covers the first ten bytes and overwrites the two zeros after them.
  putLe16(out, 10, td0Crc(out.data(), 10));
  // Appends to out, unlike putLe16, which overwrites bytes already there.
  const auto putLe16At = [&](std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
  };
  int stored = 0;
  for (int t = 0; t < kTrackCount; ++t) {
    const std::vector<SectorRecord>& records = disk.tracks[t];
    if (records.empty()) continue;
    out.push_back(static_cast<std::uint8_t>(records.size()));
    out.push_back(static_cast<std::uint8_t>(t >> 1));
    out.push_back(
        static_cast<std::uint8_t>((t & 1) | (records[0].density == kSingleDensity ? 0x80 : 0)));
    // Only the low byte of the CRC is kept, taken over the three bytes just appended.
    out.push_back(static_cast<std::uint8_t>(td0Crc(&out[out.size() - 3], 3)));
    for (const SectorRecord& r : records) {
      // Tested before the pattern, which a sector of zeros would match as well. A record without
      // data also counts as zeros, as all_of holds for no bytes.
      const bool zeros =
          std::all_of(r.data.begin(), r.data.end(), [](std::uint8_t b) { return b == 0; });
      const std::uint8_t flags = static_cast<std::uint8_t>(
          (r.status == kStatusDataCrcError ? 0x02 : 0) |
          (r.deletedMark == kDeletedDataMark ? 0x04 : 0) | (zeros ? 0x10 : 0));
      // Taken over the sector's own bytes, not their stored form, and written even when the data
      // is skipped.
      const auto check = static_cast<std::uint8_t>(td0Crc(r.data.data(), r.data.size()));
      out.insert(out.end(), {r.c, r.h, r.r, r.n, flags, check});
      if (zeros) continue;  // skipped: no data block
      const bool pattern = r.data.size() >= 2 && r.data.size() % 2 == 0 &&
                           std::all_of(r.data.begin(), r.data.end(), [&](std::uint8_t b) {
                             // The address of b gives its index, which works only because the
                             // lambda takes the element by reference.
                             return b == r.data[(&b - r.data.data()) % 2];
                           });
      if (pattern) {
        // The length counts what follows it: the encoding byte, a 2-byte repeat count and the
        // 2-byte pattern. A sector of 512 bytes has the count 256.
        putLe16At(5);
        out.push_back(1);
        putLe16At(static_cast<std::uint32_t>(r.data.size() / 2));
        out.push_back(r.data[0]);
        out.push_back(r.data[1]);
      } else if (stored++ % 2 == 1) {
        // Runs of at most 255 literal bytes.
        Bytes runs;
        // A sector of 512 bytes becomes runs of 255, 255 and 2, each with two bytes in front: 518
        // bytes, and a block length of 519 with the encoding byte.
        for (std::size_t at = 0; at < r.data.size(); at += 255) {
          const std::size_t length = std::min<std::size_t>(255, r.data.size() - at);
          runs.push_back(0);
          runs.push_back(static_cast<std::uint8_t>(length));
          runs.insert(runs.end(), r.data.begin() + static_cast<std::ptrdiff_t>(at),
                      r.data.begin() + static_cast<std::ptrdiff_t>(at + length));
        }
        putLe16At(static_cast<std::uint32_t>(runs.size() + 1));
        out.push_back(2);
        out.insert(out.end(), runs.begin(), runs.end());
      } else {
        putLe16At(static_cast<std::uint32_t>(r.data.size() + 1));
        out.push_back(0);
        out.insert(out.end(), r.data.begin(), r.data.end());
      }
    }
  }
  // Stands where the next track's sector count would be and ends the list of tracks.
  out.push_back(0xFF);
  return out;
}

Bytes writeTd0Advanced(const DiskSpec& disk) {
  const Bytes plain = writeTd0(disk);
  // The header as the plain kind's, "td" for "TD", its check bytes computed again.
  Bytes out(plain.begin(), plain.begin() + 12);
  out[0] = 't';
  out[1] = 'd';
  putLe16(out, 10, td0Crc(out.data(), 10));
  // The 12-byte header stays uncoded. The check bytes of tracks and sectors were computed before
  // the coding, so they hold for the decoded bytes.
  const Bytes coded = encodeLzssHuffman(Bytes(plain.begin() + 12, plain.end()));
  out.insert(out.end(), coded.begin(), coded.end());
  return out;
}
