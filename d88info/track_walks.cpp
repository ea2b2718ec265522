#include "d88info/track_walks.h"

#include <algorithm>

namespace {

// A track holds at most 65535 records: the walk ends at the sector count.
constexpr int kMaxTrackRecords = 65535;
void add(Tally& tally, int index, const SectorListing& record) {
  if (tally.count++ == 0) {
    tally.first = index;
    tally.record = record;
  }
}

std::uint32_t idKey(const SectorHeader& h) {
  return static_cast<std::uint32_t>(h.c) << 24 | static_cast<std::uint32_t>(h.h) << 16 |
         static_cast<std::uint32_t>(h.r) << 8 | h.n;
}

// Records whose ID stands earlier on the track. Sorting keeps this
// O(n log n) on a hostile track of 65535 records.
Tally duplicates(const SectorListing* records, int count, std::vector<std::uint64_t>& keys) {
  if (keys.size() < static_cast<std::size_t>(count)) keys.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    keys[i] =
        static_cast<std::uint64_t>(idKey(records[i].header)) << 32 | static_cast<std::uint32_t>(i);
  }
  std::sort(keys.begin(), keys.begin() + count);
  Tally tally;
  int firstDuplicate = count;
  for (int i = 1; i < count; ++i) {
    if (keys[i] >> 32 == keys[i - 1] >> 32) {
      ++tally.count;
      firstDuplicate = std::min(firstDuplicate, static_cast<int>(keys[i] & 0xFFFFFFFFU));
    }
  }
  if (tally.count > 0) {
    tally.first = firstDuplicate;
    tally.record = records[firstDuplicate];
  }
  return tally;
}

WalkKind statusKind(std::uint8_t status) {
  switch (status) {
    case kStatusDeletedData:
      return kWalkStatusDeletedData;
    case kStatusIdCrcError:
      return kWalkStatusIdCrcError;
    case kStatusDataCrcError:
      return kWalkStatusDataCrcError;
    case kStatusNoAddressMark:
      return kWalkStatusNoAddressMark;
    case kStatusNoDataMark:
      return kWalkStatusNoDataMark;
    default:
      return kWalkStatusOther;
  }
}

WalkKind densityKind(std::uint8_t density) {
  return density == kDoubleDensity   ? kWalkDoubleDensity
         : density == kSingleDensity ? kWalkSingleDensity
                                     : kWalkOtherDensity;
}

void tallyRecords(TrackWalk& walk, const SectorListing* records, std::int64_t fileSize,
                  std::vector<std::uint64_t>& sortKeys) {
  const int count = walk.count;
  int densities[256] = {};
  const SectorHeader& first = records[0].header;
  walk.firstRecord = records[0];
  for (int i = 0; i < count; ++i) {
    const SectorListing& record = records[i];
    const SectorHeader& h = record.header;
    if (record.position + kSectorHeaderSize + h.dataLength > fileSize) {
      add(walk.tallies[kWalkPastFileEnd], i, record);
    }
    if (h.dataLength != nominalLength(h.n)) add(walk.tallies[kWalkLengthNotN], i, record);
    if (walk.tallies[kWalkCountDisagrees].count == 0 && h.sectorCount != first.sectorCount) {
      add(walk.tallies[kWalkCountDisagrees], i, record);
    }
    if (h.isDeleted()) add(walk.tallies[kWalkDeletedMark], i, record);
    if (h.status != kStatusNormal) add(walk.tallies[statusKind(h.status)], i, record);
    add(walk.tallies[densityKind(h.density)], i, record);
    ++densities[h.density];
    if (h.c < kTrackCount / 2 && h.h < 2) ++walk.matchingTrack[2 * h.c + h.h];
    if (walk.cylinderHeadChange < 0 && (h.c != first.c || h.h != first.h)) {
      walk.cylinderHeadChange = i;
      walk.changeRecord = record;
    }
  }
  walk.tallies[kWalkDuplicateId] = duplicates(records, count, sortKeys);
  int most = first.density;
  for (int d = 0; d < 256; ++d) {
    if (densities[d] > densities[most]) most = d;
  }
  walk.density = static_cast<std::uint8_t>(most);
}

// Walks the records of `track` of the current disk into buffer, which grows
// (and the walk is made again) while it is full: it holds what the longest
// track needs, not room for 65535 records in every reader.
int listTrack(D88Image& image, int track, std::vector<SectorListing>& buffer) {
  if (buffer.empty()) buffer.resize(64);
  for (;;) {
    const int capacity = static_cast<int>(buffer.size());
    const int count = image.listSectorRecords(track, buffer.data(), capacity);
    if (count < capacity || capacity == kMaxTrackRecords) return count;
    buffer.resize(std::min<std::size_t>(buffer.size() * 4, kMaxTrackRecords));
  }
}

}  // namespace

long nominalLength(int n) { return n >= 0 && n <= 9 ? 128L << n : -1; }

TrackWalk& TrackWalks::walk(D88Image& image, int disk, int track, std::int64_t fileSize) {
  const std::int64_t start =
      image.diskOffset(image.currentDisk()) + image.currentTrackOffset(track);
  const auto found = byStart.find(start);
  if (found != byStart.end()) return walks[found->second];

  byStart.emplace(start, walks.size());
  TrackWalk& walk = walks.emplace_back();
  walk.start = start;
  walk.firstDisk = disk;
  walk.firstTrack = track;
  walk.count = listTrack(image, track, trackRecords);
  const SectorListing* records = trackRecords.data();
  bufferStart = start;
  if (walk.count > 0) tallyRecords(walk, records, fileSize, sortKeys);

  // A record whose data ran past the end already stands for that end.
  const SectorListing* last = walk.count > 0 ? &records[walk.count - 1] : nullptr;
  walk.next =
      last == nullptr ? start : last->position + kSectorHeaderSize + last->header.dataLength;
  const bool endedEarly = last == nullptr || walk.count < records[0].header.sectorCount;
  walk.endsAtFileEnd = endedEarly && walk.next + kSectorHeaderSize > fileSize &&
                       (last == nullptr || walk.next <= fileSize);
  return walk;
}

int TrackWalks::recordsOf(D88Image& image, int track, const TrackWalk& walk,
                          const SectorListing** out) {
  if (bufferStart != walk.start) {
    listTrack(image, track, trackRecords);
    bufferStart = walk.start;
  }
  *out = trackRecords.data();
  return walk.count;
}

const Tally& TrackWalks::pastEnd(D88Image& image, int track, TrackWalk& walk, std::int64_t end) {
  const auto known = std::find_if(walk.pastEnds.begin(), walk.pastEnds.end(),
                                  [end](const TrackWalk::PastEnd& p) { return p.end == end; });
  if (known != walk.pastEnds.end()) return known->tally;
  const SectorListing* records = nullptr;
  const int count = recordsOf(image, track, walk, &records);
  // Each record starts where the one before it ends: the ends only grow.
  const SectorListing* past =
      std::partition_point(records, records + count, [end](const SectorListing& r) {
        return r.position + kSectorHeaderSize + r.header.dataLength <= end;
      });
  Tally tally;
  if (past != records + count) {
    tally.count = static_cast<int>(records + count - past);
    tally.first = static_cast<int>(past - records);
    tally.record = *past;
  }
  walk.pastEnds.push_back(TrackWalk::PastEnd{end, tally});
  return walk.pastEnds.back().tally;
}

Tally TrackWalks::wrongCylinderHead(const TrackWalk& walk, int track) {
  Tally tally;
  tally.count = walk.count - walk.matchingTrack[track];
  if (tally.count == 0) return tally;
  const SectorHeader& first = walk.firstRecord.header;
  const bool firstMatches = first.c == (track >> 1) && first.h == (track & 1);
  tally.first = firstMatches ? walk.cylinderHeadChange : 0;
  tally.record = firstMatches ? walk.changeRecord : walk.firstRecord;
  return tally;
}
