// What d88info finds at each track start of an image, walked once: a track
// that starts where an earlier track or disk already pointed (the same file
// position) reuses what was found there, so that tracks sharing a run of
// records cost one walk.
#ifndef D88CUT_D88INFO_TRACK_WALKS_H
#define D88CUT_D88INFO_TRACK_WALKS_H

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

#include "image/d88_image.h"

// Records of one kind in a walk: how many, and the first (index in file
// order, with its listing). first is -1 when count is 0.
struct Tally {
  int count = 0;
  int first = -1;
  SectorListing record{};
};

// The kinds a walk counts by its records alone.
enum WalkKind {
  kWalkLengthNotN,  // a data length other than 128 << N
  kWalkDuplicateId,
  kWalkCountDisagrees,  // at most 1: the first record whose count differs from the first's
  kWalkDeletedMark,
  kWalkStatusDeletedData,
  kWalkStatusIdCrcError,
  kWalkStatusDataCrcError,
  kWalkStatusNoAddressMark,
  kWalkStatusNoDataMark,
  kWalkStatusOther,  // a non-zero status without a name
  kWalkDoubleDensity,
  kWalkSingleDensity,
  kWalkOtherDensity,
  kWalkPastFileEnd,  // records whose data run past the file's end
  kWalkKindCount,
};

struct TrackWalk {
  std::int64_t start = 0;  // file position of the first record
  int count = 0;           // records found
  int firstDisk = 0;       // the first disk and track that pointed here
  int firstTrack = 0;
  Tally tallies[kWalkKindCount];
  // The density byte most records carry; on a tie the first record's, else
  // the lower byte.
  std::uint8_t density = 0;
  // Records whose C and H are those of track t, for t 0-163.
  int matchingTrack[kTrackCount] = {};
  int cylinderHeadChange = -1;  // first record whose C or H differs from the first's
  SectorListing firstRecord{};
  SectorListing changeRecord{};
  // The walk ended before the sector count because the next header does
  // not fit in the file; next is where it would start.
  bool endsAtFileEnd = false;
  std::int64_t next = 0;
  // Records past a disk's end, by the end position asked for.
  struct PastEnd {
    std::int64_t end;
    Tally tally;
  };
  std::vector<PastEnd> pastEnds;

  // False where an earlier track or disk pointed here first: its records
  // are listed there.
  bool listedAt(int disk, int track) const { return disk == firstDisk && track == firstTrack; }
};

class TrackWalks {
 public:
  // The walk of `track` of the image's current disk, number `disk`, made
  // now when no earlier track started at the same place. REQUIRES: the
  // track is present.
  TrackWalk& walk(D88Image& image, int disk, int track, std::int64_t fileSize);

  // The records of that walk (made for `track` of the current disk), in a
  // buffer shared by every call and valid until the next one. Returns their
  // number.
  int recordsOf(D88Image& image, int track, const TrackWalk& walk, const SectorListing** out);

  // Records of the walk whose header or data run past file position end.
  const Tally& pastEnd(D88Image& image, int track, TrackWalk& walk, std::int64_t end);

  // Records of the walk whose C or H are not those of `track`.
  static Tally wrongCylinderHead(const TrackWalk& walk, int track);

 private:
  std::unordered_map<std::int64_t, std::size_t> byStart;
  std::deque<TrackWalk> walks;  // a deque: references stay valid as it grows
  std::int64_t bufferStart = -1;
  // The records of the last track listed, and their sort keys: each
  // reader's own, as long as its longest track.
  std::vector<SectorListing> trackRecords;
  std::vector<std::uint64_t> sortKeys;
};

// 128 << n when n is small enough for a data length to equal it, else -1.
long nominalLength(int n);

#endif
