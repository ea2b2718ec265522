// The sector operations of D88Image. Every operation walks its track from
// the first record, as the records' sector counts say; the walks go through
// the record index, so that the file is read once for each record header
// and once for each sector's data, and skipping data never reads it.
#include <algorithm>

#include "image/d88_image.h"

void D88Image::setSectorRange(int first, int last) {
  firstSector = first;
  lastSector = last;
}

bool D88Image::trackStart(int track, std::int64_t& start) const {
  if (!imageFile.isOpen() || track < 0 || track >= kTrackCount) {
    return false;
  }
  // An offset equal to the disk size is accepted: it points at the end.
  const std::uint32_t offset = trackOffset[track];
  if (offset == 0 || offset > diskSize) {
    return false;
  }
  start = currentStart + offset;
  return true;
}

bool D88Image::readSectorHeader(SectorHeader& header) {
  std::uint8_t bytes[kSectorHeaderSize];
  if (imageFile.read(bytes, sizeof bytes) != sizeof bytes) {
    return false;
  }
  header = SectorHeader::decode(bytes);
  return true;
}

const RecordIndex::Entry& D88Image::loadRecord(std::int64_t position, std::int32_t previous,
                                               std::int32_t& number, RecordIndex::Entry& scratch) {
  number = recordIndex.find(position);
  if (number == RecordIndex::kNone) {
    SectorHeader header{};
    imageFile.seek(position);
    const bool hasHeader = readSectorHeader(header);
    number = recordIndex.add(position, hasHeader, header);
    if (number == RecordIndex::kNone) {
      scratch = RecordIndex::Entry{position, header, RecordIndex::kNone, hasHeader};
      return scratch;
    }
  }
  if (previous != RecordIndex::kNone) {
    recordIndex.entry(previous).next = number;
  }
  return recordIndex.entry(number);
}

template <typename Visit>
int D88Image::forEachRecord(int track, Visit visit) {
  std::int64_t position = 0;
  if (!trackStart(track, position)) {
    return 0;
  }
  RecordIndex::Entry scratch{};
  std::int32_t number = RecordIndex::kNone;
  const RecordIndex::Entry* record = &loadRecord(position, RecordIndex::kNone, number, scratch);
  int visited = 0;
  // A record with a sector count of 0 ends the track before itself; the
  // count of each record bounds how many, itself included, the track holds.
  while (record->hasHeader && record->header.sectorCount != 0) {
    ++visited;
    if (!visit(record->header, record->position) || visited >= record->header.sectorCount) {
      break;
    }
    position = record->position + kSectorHeaderSize + record->header.dataLength;
    // The common step, kept short: the next record is indexed and linked,
    // most often as the entry after this one. Stepping to that entry on a
    // branch, not through the link loaded, lets the processor run ahead.
    const std::int32_t next = number != RecordIndex::kNone ? record->next : RecordIndex::kNone;
    if (next == number + 1) {
      ++number;
      ++record;
    } else if (next != RecordIndex::kNone) {
      number = next;
      record = &recordIndex.entry(next);
    } else {
      record = &loadRecord(position, number, number, scratch);
    }
  }
  return visited;
}

int D88Image::readSector(int track, int c, int h, int r, int n, std::uint8_t* buffer, int length) {
  lastMatch.found = false;
  if (length < 0) {
    return 0;
  }
  // Header bytes 6-13 take no part in matching; the first match wins.
  std::int64_t dataAt = -1;
  int wanted = 0;
  forEachRecord(track, [&](const SectorHeader& header, std::int64_t position) {
    if (header.c != c || header.h != h || header.r != r || header.n != n) {
      return true;
    }
    dataAt = position + kSectorHeaderSize;
    // The data length, not N, says how many bytes the sector holds.
    wanted = std::min<int>(header.dataLength, length);
    lastMatch = FoundSector{true, track, header};
    return false;
  });
  if (dataAt < 0) {
    return 0;
  }
  imageFile.seek(dataAt);
  return static_cast<int>(imageFile.read(buffer, static_cast<std::size_t>(wanted)));
}

int D88Image::readSectors(int track, int c, int h, int r, int n, std::uint8_t* buffer, int total) {
  firstFlagged = FoundSector{};
  if (n < 0 || n > 23) {
    return 0;
  }
  int chunk = 128 << n;
  int done = 0;
  while (done < total) {
    chunk = std::min(chunk, total - done);
    // A short step is not counted, though its bytes may stand in the buffer.
    if (readSector(track, c, h, r, n, buffer + done, chunk) < chunk) {
      return done;
    }
    if (!firstFlagged.found && lastMatch.header.isFlagged()) firstFlagged = lastMatch;
    done += chunk;
    // Only equality with lastSector changes track: a run that starts above
    // it keeps counting up on the same track.
    if (r == lastSector) {
      ++track;
      if (h == 0) {
        h = 1;
      } else {
        h = 0;
        ++c;
      }
      r = firstSector;
    } else {
      ++r;
    }
  }
  return done;
}

int D88Image::listSectorIds(int track, std::uint8_t* buffer, int capacity) {
  const int limit = capacity / 4;
  if (limit <= 0) {
    return 0;
  }
  std::uint8_t* id = buffer;
  const int count = forEachRecord(track, [&](const SectorHeader& header, std::int64_t) {
    id[0] = header.c;
    id[1] = header.h;
    id[2] = header.r;
    id[3] = header.n;
    id += 4;
    return id - buffer < 4 * static_cast<std::ptrdiff_t>(limit);
  });
  return 4 * count;
}

int D88Image::listSectorRecords(int track, SectorListing* records, int capacity) {
  if (capacity <= 0) {
    return 0;
  }
  int written = 0;
  return forEachRecord(track, [&](const SectorHeader& header, std::int64_t position) {
    records[written++] = SectorListing{header, position};
    return written < capacity;
  });
}
