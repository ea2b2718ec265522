// What d88info finds on one disk: its header values, whether d88cut takes it
// by its label (and why not), and the irregularities of its records.
#ifndef D88CUT_D88INFO_DISK_REPORT_H
#define D88CUT_D88INFO_DISK_REPORT_H

#include <cstdint>

#include "common/identification.h"
#include "d88info/dump_match.h"
#include "d88info/image_hashes.h"
#include "d88info/note_kinds.h"
#include "d88info/track_walks.h"
#include "image/d88_image.h"

enum class LabelVerdict {
  kLabelled,
  kNoTrack0,       // track 0 is absent
  kNoIdSector,     // no C 0 H 0 R 1 N 1 on track 0
  kShortIdSector,  // it holds fewer bytes than reach byte 251
  kOtherBytes,     // bytes 240-251 are not the label
};

// Where a note was first seen: a record (1-based, file order) of a track,
// or a whole track (record 0).
struct Place {
  int track = 0;  // -1: the note is of the whole disk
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
  std::uint8_t writeProtect = 0;
  std::uint32_t diskSize = 0;
  // A smallest track offset below 688 is taken for the header's length: the
  // track table then holds only the entries that fit before it.
  int headerSize = kDiskHeaderSize;
  int trackEntries = kTrackCount;
  int presentTracks = 0;
  long long sectors = 0;

  LabelVerdict verdict = LabelVerdict::kNoTrack0;
  int idBytes = 0;                           // bytes read of the sector
  std::uint8_t labelBytes[kLabelSize] = {};  // kOtherBytes: what stands there
  int r1Count = 0;                           // kNoIdSector: track 0's R 1 records
  SectorHeader r1[kMaxR1Shown] = {};

  Note notes[kNoteKindCount];
  Note densities[2];  // MFM and FM records, for the density notes

  // With --hash: the disk's hashes (set by the caller); else null.
  const ByteHashes* hashes = nullptr;
  // With --dat: what the lists (known) say of the disk (set by the caller);
  // else null.
  const KnownDumps* known = nullptr;
  const DumpMatch* match = nullptr;
};

// Selects disk `index` of image and describes it; fileSize is the image
// file's size. Returns false iff the disk cannot be selected. walks holds
// what earlier disks of the same image found.
bool describeDisk(D88Image& image, TrackWalks& walks, int index, std::int64_t fileSize,
                  DiskReport& report);

// True iff `track` of the current disk, described in report, is read: it
// is in the track table, its offset is not 0 and not beyond the disk size.
bool isTrackPresent(const D88Image& image, const DiskReport& report, int track);

// "2D", "2DD", "2HD", "1D", "1DD", or nullptr for a type without a name.
const char* mediaName(int mediaType);

#endif
