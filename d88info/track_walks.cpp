/*
 * Finds how many sector records a track holds from its start offset and tallies what is notable
 * among them, without reading shared records again for each track that overlaps another. Records
 * that follow one another form the chain; append indexes each as it arrives, and walk looks for a
 * track's start on the chain, extends or restarts the chain as needed, and leaves the tallies to
 * tallyWindow. Restarting drops the records but not the walks: tallyOf and wrongCylinderHead
 * answer from what a walk kept, recordsOf reads the records again, and foldOf reports nothing for
 * a walk of an earlier chain.
 */
#include "d88info/track_walks.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// A track holds at most 65535 records: the walk ends at the sector count.
constexpr int kMaxTrackRecords = 65535;
// The chain is read by at most this many records at a time.
constexpr int kChainStep = 64;
// Records of the chain per entry of blockLowest and blockRepeat.
constexpr int kBlock = 256;
// Stands for "no such record" in the indexes; being the largest int, it drops out of every
// std::min and fails the test against a window's end.
constexpr int kNever = std::numeric_limits<int>::max();

// Packs the four ID bytes into one number, so that equal keys mean equal IDs: C 1, H 0, R 5, N 1
// gives 0x01000501.
std::uint32_t idKey(const SectorHeader& h) {
  return static_cast<std::uint32_t>(h.c) << 24 | static_cast<std::uint32_t>(h.h) << 16 |
         static_cast<std::uint32_t>(h.r) << 8 | h.n;
}

// Expects a status other than kStatusNormal, which append filters out; here it would be counted as
// kWalkStatusOther.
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

// The track t whose C and H a record carries, or -1.
int cylinderHeadTrack(const SectorHeader& h) {
  // C 2, H 1 gives track 5. The bounds keep an odd H from passing as another cylinder's track:
  // without them C 2, H 3 would give 7, the track of C 3, H 1.
  return h.c < kTrackCount / 2 && h.h < 2 ? 2 * h.c + h.h : -1;
}

// Sector count minus place in the chain: a track that starts at record
// `from` ends at the first record i >= from whose value is 1 - from or less
// (its count is reached, or it is 0).
int stopValue(const SectorListing& record, int i) { return record.header.sectorCount - i; }

}  // namespace

// Bytes of data that N stands for: N 1 gives 256, N 3 gives 1024. The -1 for other values equals
// no data length, so append counts such records under kWalkLengthNotN.
long nominalLength(int n) { return n >= 0 && n <= 9 ? 128L << n : -1; }

// Starts the chain over with the record at start. Walks already made keep their tallies and
// matches, which are not cleared, but their from no longer points into the chain; the new chainId
// tells them apart.
bool TrackWalks::restartChain(D88Image& image, std::int64_t start) {
  SectorListing first{};
  // Read before anything is cleared: when no record can be read here, the old chain and its walks
  // stay usable.
  if (image.listRecordsFrom(start, &first, 1) == 0) return false;
  ++chainId;
  chain.clear();
  chainEnded = false;
  for (std::vector<int>& kind : kinds) kind.clear();
  countRuns.clear();
  cylinderHeadRuns.clear();
  nextOfSameId.clear();
  idNumbers.clear();
  idOf.clear();
  lastOfId.clear();
  blockRepeat.clear();
  blockLowest.clear();
  listed.clear();
  furthest.clear();
  // The window must be emptied along with the chain, or moveCounts would later take out records
  // that are gone.
  counts.from = counts.to = 0;
  counts.densities.clear();
  counts.cylinderHeads.clear();
  counts.ids.clear();
  counts.distinctIds = 0;
  append(first);
  return true;
}

// Reads on from the end of the last record. False means that nothing was added, either because the
// records have ended or because the chain is full; chainEnded tells the caller which.
bool TrackWalks::extendChain(D88Image& image) {
  const int have = static_cast<int>(chain.size());
  if (chainEnded || have >= chainCapacity) return false;
  // A step at a time as a track needs it: records past the step are read
  // when a track reaches them, so that at most a step's records are read
  // that no walk reaches.
  SectorListing records[kChainStep];
  const SectorListing& last = chain.back();
  const int more = std::min(kChainStep, chainCapacity - have);
  const int got = image.listRecordsFrom(last.position + kSectorHeaderSize + last.header.dataLength,
                                        records, more);
  for (int i = 0; i < got; ++i) append(records[i]);
  // Fewer records than asked for means none follow, so trackLength may then take the chain's end
  // as the track's end.
  chainEnded = got < more;
  return got > 0;
}

// Adds a record and its entries in all the indexes. Record numbers are appended in rising order,
// which the binary searches in nextRun and kindTally rely on.
void TrackWalks::append(const SectorListing& record) {
  const int i = static_cast<int>(chain.size());
  const SectorHeader& h = record.header;
  if (h.dataLength != nominalLength(h.n)) kinds[kWalkLengthNotN].push_back(i);
  if (h.isDeleted()) kinds[kWalkDeletedMark].push_back(i);
  if (h.status != kStatusNormal) kinds[statusKind(h.status)].push_back(i);
  kinds[densityKind(h.density)].push_back(i);
  // The record must not be on the chain yet: back() is still the one before it. Record 0 has none
  // and so opens the first run of both kinds.
  const SectorHeader* before = i > 0 ? &chain.back().header : nullptr;
  if (before == nullptr || before->sectorCount != h.sectorCount) countRuns.push_back(i);
  if (before == nullptr || before->c != h.c || before->h != h.h) cylinderHeadRuns.push_back(i);
  if (i % kBlock == 0) {
    blockRepeat.push_back(kNever);
    blockLowest.push_back(kNever);
  }
  nextOfSameId.push_back(kNever);
  bool added = false;
  const int id = idNumbers.number(idKey(h), added);
  idOf.push_back(id);
  if (added) {
    lastOfId.push_back(i);
    counts.ids.push_back(0);
  } else {
    // An ID seen before: its previous record learns its successor, and the block of that earlier
    // record, not the current one, takes the minimum. With the same ID at 3 and 300,
    // blockRepeat[0] becomes at most 300.
    int& last = lastOfId[static_cast<std::size_t>(id)];
    nextOfSameId[static_cast<std::size_t>(last)] = i;
    int& block = blockRepeat[static_cast<std::size_t>(last / kBlock)];
    block = std::min(block, i);
    last = i;
  }
  chain.push_back(record);
  int& lowest = blockLowest.back();
  lowest = std::min(lowest, stopValue(record, i));
}

// The first record after from whose value differs from the one before it, or the chain's size if
// there is none. As it is the first change after from, it is also the first to differ from record
// from itself.
int TrackWalks::nextRun(const std::vector<int>& runs, int from) const {
  const auto next = std::upper_bound(runs.begin(), runs.end(), from);
  return next == runs.end() ? static_cast<int>(chain.size()) : *next;
}

int TrackWalks::firstRepeatIn(int from, int to) const {
  // The first record of the window whose ID stands earlier in it is the
  // least "next record of the same ID" of the window's records.
  int first = kNever;
  // Whole blocks inside the window are answered by their minimum, the records at either edge one
  // by one.
  for (int i = from; i < to;) {
    if (i % kBlock == 0 && i + kBlock <= to) {
      first = std::min(first, blockRepeat[static_cast<std::size_t>(i / kBlock)]);
      i += kBlock;
    } else {
      first = std::min(first, nextOfSameId[static_cast<std::size_t>(i)]);
      ++i;
    }
  }
  // A successor at or past to lies outside the window, so it is no repeat within this track.
  return first < to ? first : -1;
}

// The number of records of the track starting at from, or -1 when the chain must be extended
// before its end is known. stopValue does not depend on from, so one minimum for each block serves
// every track.
int TrackWalks::trackLength(int from) const {
  const int n = static_cast<int>(chain.size());
  // With from 10 and a count of 16 the threshold is -9; record 25 gives 16 - 25 = -9 and ends the
  // track at 16 records.
  const int threshold = 1 - from;
  const int limit = std::min(n, from + kMaxTrackRecords);
  for (int i = from; i < limit;) {
    if (i % kBlock == 0 && i + kBlock <= limit &&
        blockLowest[static_cast<std::size_t>(i / kBlock)] > threshold) {
      i += kBlock;
      continue;
    }
    const SectorListing& record = chain[static_cast<std::size_t>(i)];
    if (stopValue(record, i) <= threshold) {
      // A record with count 0 ends the track without belonging to it; one that reaches its own
      // count is the track's last.
      return record.header.sectorCount == 0 ? i - from : i - from + 1;
    }
    ++i;
  }
  // A track of 65535 records has reached every count.
  return chainEnded ? n - from : -1;
}

// Adds record i to the window's counts (sign +1) or takes it out (-1). Both ways must touch the
// same counters, or the counts drift from the window.
void TrackWalks::enter(int i, int sign) {
  const SectorHeader& h = chain[static_cast<std::size_t>(i)].header;
  const int track = cylinderHeadTrack(h);
  int& seen = counts.ids[static_cast<std::size_t>(idOf[static_cast<std::size_t>(i)])];
  if (sign > 0) {
    counts.densities.add(h.density);
    if (track >= 0) counts.cylinderHeads.add(track);
    if (seen++ == 0) ++counts.distinctIds;
  } else {
    counts.densities.remove(h.density);
    if (track >= 0) counts.cylinderHeads.remove(track);
    if (--seen == 0) --counts.distinctIds;
  }
}

void TrackWalks::moveCounts(int from, int to) {
  // Moving costs the records that enter and leave; starting over costs
  // the window: the cheaper is taken.
  const long moving = std::labs(static_cast<long>(from) - counts.from) +
                      std::labs(static_cast<long>(to) - counts.to);
  // From window 0 to 16, moving to 1 to 17 costs 2 and is done step by step; moving to 10 to 26
  // would cost 20, more than the 16 records of the new window, so the counts start over.
  if (moving > to - from || counts.to <= from || to <= counts.from) {
    for (int i = counts.from; i < counts.to; ++i) enter(i, -1);
    counts.from = counts.to = from;
  }
  while (counts.to < to) enter(counts.to++, +1);
  while (counts.from > from) enter(--counts.from, +1);
  while (counts.to > to) enter(--counts.to, -1);
  while (counts.from < from) enter(counts.from++, -1);
}

// The record numbers of a kind are sorted, so two binary searches give both the count within the
// window and its first record. Tally.first is relative to the track's start.
Tally TrackWalks::kindTally(int kind, int from, int to) const {
  const std::vector<int>& at = kinds[kind];
  const auto first = std::lower_bound(at.begin(), at.end(), from);
  const auto end = std::lower_bound(first, at.end(), to);
  Tally tally;
  tally.count = static_cast<int>(end - first);
  if (tally.count > 0) {
    tally.first = *first - from;
    tally.record = chain[static_cast<std::size_t>(*first)];
  }
  return tally;
}

Tally TrackWalks::findTally(int kind, const TrackWalk& walk, std::int64_t fileSize) const {
  const int from = walk.from;
  const int to = from + walk.count;
  Tally tally;
  switch (kind) {
    // Every record beyond the first of its ID is a duplicate: 16 records with 15 distinct IDs give
    // 1. This holds only after moveCounts has set the window to this walk.
    case kWalkDuplicateId:
      // The window's counts stand for this walk.
      tally.count = walk.count - counts.distinctIds;
      if (tally.count > 0) {
        const int first = firstRepeatIn(from, to);
        tally.first = first - from;
        tally.record = chain[static_cast<std::size_t>(first)];
      }
      return tally;
    case kWalkCountDisagrees: {
      // Only the first record to disagree with the track's first is reported, so the count is 1
      // however many follow.
      const int disagrees = nextRun(countRuns, from);
      if (disagrees < to) {
        tally.count = 1;
        tally.first = disagrees - from;
        tally.record = chain[static_cast<std::size_t>(disagrees)];
      }
      return tally;
    }
    case kWalkPastFileEnd: {
      // The ends only grow: the records past the file's end are the last ones.
      const SectorListing* records = chain.data() + from;
      const SectorListing* past =
          std::partition_point(records, records + walk.count, [fileSize](const SectorListing& r) {
            return r.position + kSectorHeaderSize + r.header.dataLength <= fileSize;
          });
      if (past != records + walk.count) {
        tally.count = static_cast<int>(records + walk.count - past);
        tally.first = static_cast<int>(past - records);
        tally.record = *past;
      }
      return tally;
    }
    default:
      return kindTally(kind, from, to);
  }
}

// Fills in a walk from its window on the chain. walk.count must be above 0, as the first and last
// records are read unconditionally.
void TrackWalks::tallyWindow(TrackWalk& walk, std::int64_t fileSize) {
  const int from = walk.from;
  const int to = from + walk.count;
  const SectorListing* records = chain.data() + from;
  const SectorListing& last = records[walk.count - 1];
  walk.firstRecord = records[0];
  // Must come before findTally and before the tracks and densities below, which all read these
  // counts.
  moveCounts(from, to);
  // Only the kinds found are kept, in the order of the kinds.
  walk.talliesAt = static_cast<int>(tallies.size());
  for (int kind = 0; kind < kWalkKindCount; ++kind) {
    const Tally found = findTally(kind, walk, fileSize);
    if (found.count == 0) continue;
    walk.kindsFound |= 1U << kind;
    tallies.push_back(found);
  }
  const int change = nextRun(cylinderHeadRuns, from);
  if (change < to) {
    walk.cylinderHeadChange = change - from;
    walk.changeRecord = chain[static_cast<std::size_t>(change)];
  }
  walk.tracksAt = static_cast<int>(matches.size());
  walk.trackCount = counts.cylinderHeads.distinct();
  for (int k = 0; k < walk.trackCount; ++k) {
    const int track = counts.cylinderHeads.value(k);
    matches.push_back(TrackMatch{static_cast<std::uint16_t>(counts.cylinderHeads.count(track)),
                                 static_cast<std::uint8_t>(track)});
  }
  // The most frequent density; on a tie the first record's, else the lower.
  const int firstDensity = records[0].header.density;
  int most = firstDensity;
  for (int k = 0; k < counts.densities.distinct(); ++k) {
    const int d = counts.densities.value(k);
    const int more = counts.densities.count(d) - counts.densities.count(most);
    // If the first record's density occurs 4 times and another 4 times, the first's stays; if it
    // occurs twice and two others 5 times each, the lower of those two wins.
    if (more > 0 || (more == 0 && most != firstDensity && d < most)) most = d;
  }
  walk.density = static_cast<std::uint8_t>(most);
  walk.next = last.position + kSectorHeaderSize + last.header.dataLength;
}

// The tally of one kind, empty if the walk found none. Tallies are stored without gaps, so the
// place is the number of lower bits set: with kindsFound 0b10110, kind 4 is at talliesAt + 2.
Tally TrackWalks::tallyOf(const TrackWalk& walk, WalkKind kind) const {
  const unsigned bit = 1U << kind;
  if ((walk.kindsFound & bit) == 0) return Tally{};
  // The tallies of the kinds found before this one stand before it.
  int before = 0;
  for (unsigned earlier = walk.kindsFound & (bit - 1); earlier != 0; earlier &= earlier - 1) {
    ++before;
  }
  return tallies[static_cast<std::size_t>(walk.talliesAt) + static_cast<std::size_t>(before)];
}

// The walk of the track at this offset of the image's current disk, made once for each start:
// later tracks with the same start get the first one's walk, with its firstDisk and firstTrack.
TrackWalk& TrackWalks::walk(D88Image& image, int disk, int track, std::int64_t fileSize) {
  const std::int64_t start =
      image.diskOffset(image.currentDisk()) + image.currentTrackOffset(track);
  bool added = false;
  const int number = starts.number(start, added);
  // The number serves as index into walks, so each new start must add exactly one walk.
  if (!added) return walks[static_cast<std::size_t>(number)];

  TrackWalk& walk = walks.emplace_back();
  walk.start = start;
  walk.firstDisk = disk;
  walk.firstTrack = track;
  // Each record starts past the one before it, so positions rise along the chain and can be
  // searched. A start that falls between two records is not on the chain.
  const auto place =
      std::lower_bound(chain.begin(), chain.end(), start,
                       [](const SectorListing& r, std::int64_t at) { return r.position < at; });
  bool onChain = place != chain.end() && place->position == start;
  walk.from = onChain ? static_cast<int>(place - chain.begin()) : 0;
  if (!onChain) onChain = restartChain(image, start);
  if (onChain) {
    int length = trackLength(walk.from);
    while (length < 0) {
      // Only a full chain gives false without chainEnded. chainCapacity must be at least
      // kMaxTrackRecords, or a long track starting at record 0 could fill the chain again and
      // again.
      if (!extendChain(image) && !chainEnded) {
        // Full: the chain starts over at this track.
        restartChain(image, start);
        walk.from = 0;
      }
      length = trackLength(walk.from);
    }
    walk.count = length;
  }
  walk.chain = chainId;
  if (walk.count > 0) tallyWindow(walk, fileSize);
  // tallyWindow did not run, so next is set here; the end test below needs it.
  if (walk.count == 0) walk.next = start;

  // A record whose data ran past the end already stands for that end.
  const int firstCount = walk.count > 0 ? walk.firstRecord.header.sectorCount : 0;
  // Fewer records than the first one's count announces, or none at all. It counts as the file's
  // end only if no further header fits after the last record.
  const bool endedEarly = walk.count == 0 || walk.count < firstCount;
  walk.endsAtFileEnd = endedEarly && walk.next + kSectorHeaderSize > fileSize &&
                       (walk.count == 0 || walk.next <= fileSize);
  return walk;
}

// Points out at the walk's records and returns their number. The pointer holds only until the
// chain grows or restarts, or the buffer is filled for another walk. The image must be at a disk
// where track has this walk's start.
int TrackWalks::recordsOf(D88Image& image, int track, const TrackWalk& walk,
                          const SectorListing** out) {
  if (walk.chain == chainId && walk.count > 0) {
    *out = chain.data() + walk.from;
    return walk.count;
  }
  // The buffer keeps the last walk read again, so repeated calls for the same start read once.
  if (bufferStart != walk.start) {
    if (!buffer) buffer.reset(new SectorListing[kMaxTrackRecords]);
    image.listSectorRecords(track, buffer.get(), kMaxTrackRecords);
    bufferStart = walk.start;
  }
  *out = buffer.get();
  return walk.count;
}

// Tells whether the walk's first record already lies in a track listed earlier, then lists the
// walk itself. To be called once for each walk: a second call would find the walk's own entry.
Fold TrackWalks::foldOf(const TrackWalk& walk) {
  Fold fold;
  if (walk.chain != chainId || walk.count == 0) return fold;
  const int from = walk.from;
  const int to = from + walk.count;
  const auto after = std::upper_bound(listed.begin(), listed.end(), from,
                                      [](int at, const Listed& l) { return at < l.from; });
  if (after != listed.begin()) {
    const Listed& best = listed[static_cast<std::size_t>(
        furthest[static_cast<std::size_t>(after - listed.begin() - 1)])];
    // With records 0 to 15 listed, a walk over 4 to 19 starts at that track's record 5, counted
    // from 1, and shares 12 records with it.
    if (best.to > from) {
      fold = Fold{true, best.disk, best.track, from - best.from + 1, std::min(to, best.to) - from};
    }
  }
  const auto at = listed.insert(after, Listed{from, to, walk.firstDisk, walk.firstTrack});
  // Kept in order of from, each entry naming the furthest reach so far.
  auto k = static_cast<std::size_t>(at - listed.begin());
  // The insertion shifts the entries behind it, so their indexes are worked out anew; those before
  // it name only earlier entries and stay valid.
  furthest.resize(listed.size());
  for (; k < listed.size(); ++k) {
    const int before = k == 0 ? -1 : furthest[k - 1];
    furthest[k] = before >= 0 && listed[static_cast<std::size_t>(before)].to >= listed[k].to
                      ? before
                      : static_cast<int>(k);
  }
  return fold;
}

// The records whose data run past end. Tracks that share a walk may ask with different ends, so
// each answer is kept by its end. end must not be negative, as that marks firstPastEnd as unused.
Tally TrackWalks::pastEnd(D88Image& image, int track, TrackWalk& walk, std::int64_t end) {
  if (walk.firstPastEnd.end == end) return walk.firstPastEnd.tally;
  const auto known = std::find_if(walk.morePastEnds.begin(), walk.morePastEnds.end(),
                                  [end](const PastEnd& p) { return p.end == end; });
  if (known != walk.morePastEnds.end()) return known->tally;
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
  if (walk.firstPastEnd.end < 0) {
    walk.firstPastEnd = PastEnd{end, tally};
  } else {
    walk.morePastEnds.push_back(PastEnd{end, tally});
  }
  return tally;
}

// The records whose C and H are not those of track. Records whose C and H name no track are in no
// TrackMatch, so they count as wrong for every track.
Tally TrackWalks::wrongCylinderHead(const TrackWalk& walk, int track) const {
  int matching = 0;
  for (int k = 0; k < walk.trackCount; ++k) {
    const TrackMatch& match =
        matches[static_cast<std::size_t>(walk.tracksAt) + static_cast<std::size_t>(k)];
    if (match.track == track) matching = match.count;
  }
  Tally tally;
  tally.count = walk.count - matching;
  if (tally.count == 0) return tally;
  const SectorHeader& first = walk.firstRecord.header;
  const bool firstMatches = first.c == (track >> 1) && first.h == (track & 1);
  // If the first record matches but not all do, the first wrong one is where C or H first changes;
  // otherwise it is the first record itself.
  tally.first = firstMatches ? walk.cylinderHeadChange : 0;
  tally.record = firstMatches ? walk.changeRecord : walk.firstRecord;
  return tally;
}
