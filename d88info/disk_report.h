// What d88info finds on one disk: its header values, whether d88cut takes it
// by its label (and why not), and the irregularities of its records.
#ifndef D88CUT_D88INFO_DISK_REPORT_H
#define D88CUT_D88INFO_DISK_REPORT_H

#include <cstdint>

#include "common/identification.h"
#include "image/d88_image.h"

enum class LabelVerdict {
  kLabelled,
  kNoTrack0,       // track 0 is absent
  kNoIdSector,     // no C 0 H 0 R 1 N 1 on track 0
  kShortIdSector,  // it holds fewer bytes than reach byte 251
  kOtherBytes,     // bytes 240-251 are not the label
};

enum NoteKind {
  kPastDiskEnd,        // a record's header or data runs past the disk's end
  kPastFileEnd,        // ... past the file's end (a header included)
  kLengthNotN,         // a data length other than 128 << N
  kDuplicateId,        // an ID seen earlier on the same track
  kWrongCylinderHead,  // C or H other than the track's
  kCountDisagrees,     // tracks whose records disagree on the sector count
  kOffsetBeyondDisk,   // track offsets beyond the disk size
  kNoteKindCount,
};

// Where a note was first seen: a record (1-based, file order) of a track,
// or a whole track (record 0).
struct Place {
  int track = 0;
  int record = 0;
  std::int64_t offset = 0;  // file offset of the record, or of the track
  bool hasHeader = false;   // false: the header itself could not be read
  SectorHeader header{};
  int expectedCount = 0;  // kCountDisagrees: the first record's count
};

struct Note {
  int count = 0;
  Place first;
};

constexpr int kMaxR1Shown = 8;

struct DiskReport {
  int index = 0;
  std::int64_t offset = 0;
  char name[kDiskNameSize + 1] = {};
  int mediaType = 0;
  std::uint32_t diskSize = 0;
  int presentTracks = 0;
  long long sectors = 0;

  LabelVerdict verdict = LabelVerdict::kNoTrack0;
  int idBytes = 0;                           // bytes read of the sector
  std::uint8_t labelBytes[kLabelSize] = {};  // kOtherBytes: what stands there
  int r1Count = 0;                           // kNoIdSector: track 0's R 1 records
  SectorHeader r1[kMaxR1Shown] = {};

  Note notes[kNoteKindCount];
};

// Selects disk `index` of image and describes it; fileSize is the image
// file's size. Returns false iff the disk cannot be selected.
bool describeDisk(D88Image& image, int index, std::int64_t fileSize, DiskReport& report);

// True iff the reader finds `track` of the current disk: its offset is not
// 0 and not beyond the disk size.
bool isTrackPresent(const D88Image& image, int track);

// The records of `track` of the current disk, in a buffer shared by every
// call and valid until the next one. Returns their number.
int listTrack(D88Image& image, int track, const SectorListing** records);

// "2D", "2DD", "2HD", "1D", "1DD", or nullptr for a type without a name.
const char* mediaName(int mediaType);

// 128 << n when n is small enough for a data length to equal it, else -1.
long nominalLength(int n);

#endif
