// What d88info finds at each track start of an image, each record read
// once: the records that follow one another in the file (each right after
// the data of the one before) are kept as one chain, read as far as the
// tracks reach, and a track that starts at any record of the chain is a window on
// it, whose facts come from indexes over the chain and from the counts of
// the window before, moved to the new one: a track that overlaps the one
// before costs the records that enter and leave, one far from it costs its
// own records, as a walk of it would. A track that starts where an earlier
// one did reuses its walk.
//
// Nothing is allocated per record or per track: the chain, its indexes and
// the walks' facts stand in flat tables that grow by doubling and are kept
// from chain to chain. A walk keeps only the kinds it found (most tracks
// have one density and one C and H) in shared tables, not a slot for each.
//
// Memory: at most kMaxChain records in the chain, about 48 bytes each with
// their indexes (12 MiB), and for each distinct track start (at most 64 x
// 164) about 200 bytes, and 32 bytes for each kind of record and 4 for each
// C and H its records carry (at most 15 and 164 of them: 1.5 KiB).
#ifndef D88CUT_D88INFO_TRACK_WALKS_H
#define D88CUT_D88INFO_TRACK_WALKS_H

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "d88info/key_numbers.h"
#include "d88info/value_counts.h"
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

// Records past a disk's end, by the end position asked for.
struct PastEnd {
  std::int64_t end = -1;
  Tally tally;
};

struct TrackWalk {
  std::int64_t start = 0;  // file position of the first record
  int count = 0;           // records found
  int chain = -1;          // the chain it was found on, and its first record there
  int from = 0;
  int firstDisk = 0;  // the first disk and track that pointed here
  int firstTrack = 0;
  // The density byte most records carry; on a tie the first record's, else
  // the lower byte.
  std::uint8_t density = 0;
  int cylinderHeadChange = -1;  // first record whose C or H differs from the first's
  SectorListing firstRecord{};
  SectorListing changeRecord{};
  // The walk ended before the sector count because the next header does
  // not fit in the file; next is where it would start.
  bool endsAtFileEnd = false;
  std::int64_t next = 0;

  // False where an earlier track or disk pointed here first: its records
  // are listed there.
  bool listedAt(int disk, int track) const { return disk == firstDisk && track == firstTrack; }

 private:
  friend class TrackWalks;
  // Bit k: the walk has records of WalkKind k; their tallies stand, in the
  // order of the kinds, in TrackWalks' table from talliesAt.
  unsigned kindsFound = 0;
  int talliesAt = 0;
  // The C and H of its records, as tracks with a count each, in TrackWalks'
  // table from tracksAt.
  int tracksAt = 0;
  int trackCount = 0;
  // The end asked for first, and any others (rare: a start shared by disks).
  PastEnd firstPastEnd;
  std::vector<PastEnd> morePastEnds;
};

// Where a track's records were listed before: the first `count` of them
// are those of disk `disk` track `track` from its record `record` (1-based).
struct Fold {
  bool found = false;
  int disk = 0;
  int track = 0;
  int record = 0;
  int count = 0;
};

class TrackWalks {
 public:
  static constexpr int kMaxChain = 1 << 18;

  // For tests: at most `records` records in the chain from now on.
  // REQUIRES: more than the longest track has.
  void setChainCapacity(int records) { chainCapacity = records; }

  // The walk of `track` of the image's current disk, number `disk`, made
  // now when no earlier track started at the same place. REQUIRES: the
  // track is present.
  TrackWalk& walk(D88Image& image, int disk, int track, std::int64_t fileSize);

  // The records of that walk (made for `track` of the current disk), valid
  // until the next call. Returns their number.
  int recordsOf(D88Image& image, int track, const TrackWalk& walk, const SectorListing** out);

  // Called as walk's records are listed, in the order of the listing:
  // the longest run of them that a walk listed earlier holds too, from
  // their first on. found is false when none does or the chain is gone.
  Fold foldOf(const TrackWalk& walk);

  // Records of the walk whose header or data run past file position end.
  Tally pastEnd(D88Image& image, int track, TrackWalk& walk, std::int64_t end);

  // The walk's records of kind `kind`.
  Tally tallyOf(const TrackWalk& walk, WalkKind kind) const;

  // Records of the walk whose C or H are not those of `track`.
  Tally wrongCylinderHead(const TrackWalk& walk, int track) const;

 private:
  // A listed walk: records [from, to) of the chain.
  struct Listed {
    int from;
    int to;
    int disk;
    int track;
  };
  // The window's counts of values that a tally cannot find by index: of
  // each density byte, of each track whose C and H records carry, and of
  // each ID (by its number in the chain, idOf).
  struct Counts {
    int from = 0;
    int to = 0;
    ValueCounts<256> densities;
    ValueCounts<kTrackCount> cylinderHeads;
    std::vector<int> ids;
    int distinctIds = 0;
  };
  // How many records of a walk carry the C and H of `track`.
  struct TrackMatch {
    std::uint16_t count;
    std::uint8_t track;
  };

  // Starts the chain over at start; false when no record is there.
  bool restartChain(D88Image& image, std::int64_t start);
  // Reads more of the chain; false when it has ended or is full.
  bool extendChain(D88Image& image);
  void append(const SectorListing& record);
  // The records of the track that starts at chain record from, or -1 when
  // the chain ends before the track is known to end.
  int trackLength(int from) const;
  // The first run start after from, or the chain's size.
  int nextRun(const std::vector<int>& runs, int from) const;
  // The first record of [from, to) whose ID an earlier one of it has, or -1.
  int firstRepeatIn(int from, int to) const;
  void enter(int i, int sign);
  void moveCounts(int from, int to);
  Tally kindTally(int kind, int from, int to) const;
  void tallyWindow(TrackWalk& walk, std::int64_t fileSize);
  // The walk's tally of one kind, found from the chain's indexes.
  Tally findTally(int kind, const TrackWalk& walk, std::int64_t fileSize) const;

  KeyNumbers<std::int64_t> starts;  // each walk's start, numbered as walks
  std::deque<TrackWalk> walks;      // a deque: references stay valid as it grows
  std::vector<Tally> tallies;       // the kinds each walk found
  std::vector<TrackMatch> matches;  // the C and H each walk's records carry

  int chainId = 0;
  int chainCapacity = kMaxChain;
  std::vector<SectorListing> chain;
  bool chainEnded = false;                 // no header could be read after its last record
  std::vector<int> kinds[kWalkKindCount];  // the records of each kind, in order
  std::vector<int> countRuns;              // where the sector count changes
  std::vector<int> cylinderHeadRuns;       // where C or H changes
  std::vector<int> nextOfSameId;           // the next record with the same ID, or kNever
  KeyNumbers<std::uint32_t> idNumbers;     // the chain's IDs, numbered as they come
  std::vector<int> idOf;                   // each record's ID by that number
  std::vector<int> lastOfId;               // by that number: its last record so far
  std::vector<int> blockRepeat;            // the least nextOfSameId of each block
  std::vector<int> blockLowest;            // the lowest sector count - index of each block
  Counts counts;
  std::vector<Listed> listed;  // by from
  std::vector<int> furthest;   // listed[furthest[k]] reaches furthest of listed[0..k]

  // A walk off the chain, walked again for its records (room for a track's
  // most records, taken at the first such walk and kept; never cleared).
  std::unique_ptr<SectorListing[]> buffer;
  std::int64_t bufferStart = -1;
};

// 128 << n when n is small enough for a data length to equal it, else -1.
long nominalLength(int n);

#endif
