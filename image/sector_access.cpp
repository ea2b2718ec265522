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

void D88Image::loadRecord(std::int64_t position, std::int32_t previous, RecordCursor& cursor) {
  std::int32_t number = previous != RecordIndex::kNone ? recordIndex.entry(previous).next
                                                       : RecordIndex::kNone;
  if (number == RecordIndex::kNone) {
    number = recordIndex.find(position);
  }
  if (number == RecordIndex::kNone) {
    SectorHeader header{};
    imageFile.seek(position);
    const bool hasHeader = readSectorHeader(header);
    number = recordIndex.add(position, hasHeader, header);
    if (number == RecordIndex::kNone) {
      cursor = RecordCursor{position, RecordIndex::kNone, hasHeader, header};
      return;
    }
  }
  if (previous != RecordIndex::kNone) {
    recordIndex.entry(previous).next = number;
  }
  const RecordIndex::Entry& entry = recordIndex.entry(number);
  cursor = RecordCursor{position, number, entry.hasHeader, entry.header};
}

template <typename Visit>
int D88Image::forEachRecord(int track, Visit visit) {
  std::int64_t position = 0;
  if (!trackStart(track, position)) {
    return 0;
  }
  RecordCursor cursor{};
  loadRecord(position, RecordIndex::kNone, cursor);
  int visited = 0;
  // A record with a sector count of 0 ends the track before itself; the
  // count of each record bounds how many, itself included, the track holds.
  while (cursor.hasHeader && cursor.header.sectorCount != 0) {
    ++visited;
    if (!visit(cursor) || visited >= cursor.header.sectorCount) {
      break;
    }
    position += kSectorHeaderSize + cursor.header.dataLength;
    loadRecord(position, cursor.entry, cursor);
  }
  return visited;
}

int D88Image::readSector(int track, int c, int h, int r, int n, std::uint8_t* buffer, int length) {
  if (length < 0) {
    return 0;
  }
  // Header bytes 6-13 take no part in matching; the first match wins.
  std::int64_t dataAt = -1;
  int wanted = 0;
  forEachRecord(track, [&](const RecordCursor& record) {
    const SectorHeader& header = record.header;
    if (header.c != c || header.h != h || header.r != r || header.n != n) {
      return true;
    }
    dataAt = record.position + kSectorHeaderSize;
    // The data length, not N, says how many bytes the sector holds.
    wanted = std::min<int>(header.dataLength, length);
    return false;
  });
  if (dataAt < 0) {
    return 0;
  }
  imageFile.seek(dataAt);
  return static_cast<int>(imageFile.read(buffer, static_cast<std::size_t>(wanted)));
}

int D88Image::readSectors(int track, int c, int h, int r, int n, std::uint8_t* buffer, int total) {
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
  const int count = forEachRecord(track, [&](const RecordCursor& record) {
    id[0] = record.header.c;
    id[1] = record.header.h;
    id[2] = record.header.r;
    id[3] = record.header.n;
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
  return forEachRecord(track, [&](const RecordCursor& record) {
    records[written++] = SectorListing{record.header, record.position};
    return written < capacity;
  });
}
