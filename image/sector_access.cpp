// The sector operations of D88Image. Every operation walks its track from
// the first record, as the records' sector counts say; the walks go through
// the record index, so that the file is read once for each record header
// and once for each sector's data, and skipping data never reads it. A
// sector read looks its ID up in what the walk of its track has found
// (TrackIds) and walks on only while it is not found there.
#include <algorithm>

#include "image/d88_image.h"

void D88Image::setSectorRange(int first, int last) {
  firstSector = first;
  lastSector = last;
}

bool D88Image::trackStart(int track, std::int64_t& start) const {
  if (!source || track < 0 || track >= kTrackCount) {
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

bool D88Image::readSectorHeader(std::int64_t position, SectorHeader& header) {
  std::uint8_t bytes[kSectorHeaderSize];
  if (readAt(position, bytes, sizeof bytes) != sizeof bytes) {
    return false;
  }
  header = SectorHeader::decode(bytes);
  return true;
}

const RecordIndex::Entry& D88Image::loadRecord(std::int64_t position, std::int32_t previous,
                                               std::int32_t& number, RecordIndex::Entry& scratch) {
  number = recordIndex.find(position);
  if (number == RecordIndex::kNone) {
    readRecord(position, scratch);
    number = recordIndex.add(position, scratch.hasHeader, scratch.header);
    if (number == RecordIndex::kNone) return scratch;
  }
  if (previous != RecordIndex::kNone) {
    recordIndex.entry(previous).next = number;
  }
  return recordIndex.entry(number);
}

void D88Image::readRecord(std::int64_t position, RecordIndex::Entry& scratch) {
  scratch = RecordIndex::Entry{position, SectorHeader{}, false, RecordIndex::kNone};
  scratch.hasHeader = readSectorHeader(position, scratch.header);
}

const RecordIndex::Entry& D88Image::nextRecord(std::int64_t position, std::int32_t& number,
                                               RecordIndex::Entry& scratch) {
  // Once the index was full, the rest of a walk reads the file: it would
  // find nothing there but pay for the search at every record.
  if (number == RecordIndex::kNone) {
    readRecord(position, scratch);
    return scratch;
  }
  const std::int32_t next = recordIndex.entry(number).next;
  if (next != RecordIndex::kNone) {
    number = next;
    return recordIndex.entry(next);
  }
  return loadRecord(position, number, number, scratch);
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
    } else {
      record = &nextRecord(position, number, scratch);
    }
  }
  return visited;
}

TrackIds& D88Image::idsOf(std::int64_t start) {
  int oldest = 0;
  for (int i = 0; i < kKeptTracks; ++i) {
    if (trackIds[i].holds(start)) {
      idsUsed[i] = ++idsClock;
      return trackIds[i];
    }
    if (idsUsed[i] < idsUsed[oldest]) oldest = i;
  }
  trackIds[oldest].begin(start);
  idsUsed[oldest] = ++idsClock;
  return trackIds[oldest];
}

const TrackIds::Record* D88Image::findRecord(TrackIds& ids, std::uint32_t key) {
  const TrackIds::Record* match = ids.find(key);
  // The walk goes on from where it stopped, as forEachRecord would go.
  while (match == nullptr && !ids.complete()) {
    RecordIndex::Entry scratch{};
    std::int32_t number = ids.lastEntry();
    const RecordIndex::Entry& record =
        ids.walked() == 0 ? loadRecord(ids.nextPosition(), RecordIndex::kNone, number, scratch)
                          : nextRecord(ids.nextPosition(), number, scratch);
    if (!record.hasHeader || record.header.sectorCount == 0) {
      ids.finish();
      break;
    }
    ids.add(record.header, record.position);
    ids.setLastEntry(number);
    if (ids.walked() >= record.header.sectorCount) ids.finish();
    if (TrackIds::keyOf(record.header) == key) match = ids.find(key);
  }
  return match;
}

int D88Image::readSector(int track, SectorId id, std::uint8_t* buffer, int length) {
  lastMatch.found = false;
  const auto isByte = [](int value) { return value >= 0 && value <= 0xFF; };
  std::int64_t start = 0;
  if (length < 0 || !isByte(id.c) || !isByte(id.h) || !isByte(id.r) || !isByte(id.n) ||
      !trackStart(track, start)) {
    return 0;
  }
  // Header bytes 6-13 take no part in matching; the first match wins.
  const TrackIds::Record* match = findRecord(idsOf(start), TrackIds::keyOf(id.c, id.h, id.r, id.n));
  if (match == nullptr) return 0;
  lastMatch = FoundSector{true, track, match->header, match->position};
  // The data length, not N, says how many bytes the sector holds.
  const int wanted = std::min<int>(match->header.dataLength, length);
  return static_cast<int>(
      readAt(match->position + kSectorHeaderSize, buffer, static_cast<std::size_t>(wanted)));
}

int D88Image::readSectors(int track, SectorId first, std::uint8_t* buffer, int total) {
  firstFlagged = FoundSector{};
  runLogCount = 0;
  if (first.n < 0 || first.n > 23) {
    return 0;
  }
  SectorId id = first;
  int chunk = 128 << id.n;
  int done = 0;
  while (done < total) {
    chunk = std::min(chunk, total - done);
    const int got = readSector(track, id, buffer + done, chunk);
    if (runLogCount < runLogCapacity) {
      runLog[runLogCount++] = RunStep{track, id, chunk, got, lastMatch};
    }
    // A short step is not counted, though its bytes may stand in the buffer.
    if (got < chunk) {
      return done;
    }
    if (!firstFlagged.found && lastMatch.header.isFlagged()) firstFlagged = lastMatch;
    done += chunk;
    // Only equality with lastSector changes track: a run that starts above
    // it keeps counting up on the same track.
    if (id.r == lastSector) {
      ++track;
      if (id.h == 0) {
        id.h = 1;
      } else {
        id.h = 0;
        ++id.c;
      }
      id.r = firstSector;
    } else {
      ++id.r;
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

int D88Image::listRecordsFrom(std::int64_t position, SectorListing* records, int capacity) {
  int count = 0;
  if (!source) return 0;
  while (count < capacity) {
    SectorHeader header{};
    if (!readSectorHeader(position, header)) break;
    records[count++] = SectorListing{header, position};
    position += kSectorHeaderSize + header.dataLength;
  }
  return count;
}
