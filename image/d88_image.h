// D88Image: read-only access to the disks of a D88 file and their sectors.
//
// open() walks the file once and records where each disk starts;
// selectDisk() makes one disk current; the sector operations read from the
// current disk. Nothing in a header is validated: every number is taken as
// it stands. Failures come back as false or 0 and are never printed; a read
// error of the source is kept (readError) and otherwise taken as its end.
// The records of a track are found once and kept (RecordIndex), so that a
// track visited again costs no reading, and the sector IDs of the tracks
// read last are kept (TrackIds), so that a sector read costs no walk. The
// reader reads only through its source (ImageSource), at the positions it
// asks for. Single-threaded.
#ifndef D88CUT_IMAGE_D88_IMAGE_H
#define D88CUT_IMAGE_D88_IMAGE_H

#include <cstddef>
#include <cstdint>
#include <memory>

#include "image/d88_format.h"
#include "image/image_source.h"
#include "image/path_source.h"
#include "image/record_index.h"
#include "image/track_ids.h"

// A sector's ID as a read asks for it: C, H, R and N. A value outside
// 0-255 matches no record.
struct SectorId {
  int c;
  int h;
  int r;
  int n;  // the size code: 128 << n bytes
};

// One record of a track as listSectorRecords finds it.
struct SectorListing {
  SectorHeader header;
  std::int64_t position;  // file offset of its 16-byte header
};

class D88Image {
 public:
  D88Image() noexcept;
  ~D88Image();
  D88Image(const D88Image&) = delete;
  D88Image& operator=(const D88Image&) = delete;

  // With a path: closes any image already open, opens the path's source
  // (openPathSource) and records its disks. Returns false iff the file
  // cannot be opened, its first bytes cannot be read (a directory), or it
  // is a stream of more than HeldSource::kLimit bytes; a file with no
  // complete disk header opens with 0 disks.
  // With nullptr: closes the image; disk count 0, no current disk. Returns true.
  bool open(const char* path);
  // Closes any image already open, takes source (an archive member, a
  // test's source) and records its disks. Returns false iff it is null.
  bool open(std::unique_ptr<ImageSource> given);

  // After a failed open of a path: its errno (0 when openTooLarge()), and
  // whether it was a stream of more than HeldSource::kLimit bytes.
  int openError() const { return opening.error; }
  bool openTooLarge() const { return opening.tooLarge; }
  // The errno of the first read error of the open image, or 0; and the
  // offset where it happened.
  int readError() const { return source ? source->firstFailure().error : 0; }
  std::int64_t readErrorAt() const { return source ? source->firstFailure().at : -1; }
  // The open image's size in bytes (a stream's: what it held); 0 if closed.
  std::int64_t fileSize() const { return source ? source->size() : 0; }

  int diskCount() const { return foundDisks; }

  // Puts the open image's bytes from position on at out, as its source
  // gives them, and returns how many arrived: count, or fewer at its end or
  // on a read error (readError() then says which). 0 when no image is open.
  std::size_t readBytes(std::int64_t position, std::uint8_t* out, std::size_t count) {
    return source ? source->readAt(position, out, count) : 0;
  }

  // Makes disk `index` (0-based, file order) current. Returns false, and
  // changes nothing, when no file is open; returns false with no disk
  // current when index is out of range or its header cannot be read.
  bool selectDisk(int index);

  int currentDisk() const { return currentIndex; }
  const char* diskName() const { return currentName; }  // <= 16 chars
  int mediaType() const { return currentMediaType; }    // -1 if none
  // The write-protect byte (kWriteProtected when protected); 0 if none.
  std::uint8_t writeProtect() const { return currentWriteProtect; }

  // A run that has just read sector `last` goes on at sector `first` of the
  // next track. No check is made.
  void setSectorRange(int first, int last);

  // Reads the first record of `track` whose ID is id. Returns the
  // number of data bytes placed at buffer (at most length and at most the
  // record's data length); 0 when the track or the sector is absent.
  int readSector(int track, SectorId id, std::uint8_t* buffer, int length);

  // Reads consecutive sectors from first on, of its size code n, 128 << n
  // bytes a step, stepping across tracks as setSectorRange says. Returns the bytes of
  // the whole steps read, at most total; the first short step ends the run.
  // Returns 0 when 128 << n is not a positive int (n < 0 or n > 23).
  int readSectors(int track, SectorId first, std::uint8_t* buffer, int total);

  // The first sector that the last readSectors call counted in its result
  // and that carries a non-zero status or the deleted-data mark (see
  // SectorHeader::isFlagged); found is false when there was none.
  struct FoundSector {
    bool found = false;
    int track = 0;
    SectorHeader header{};
    std::int64_t position = 0;  // where its header lies in the file
  };
  const FoundSector& firstFlaggedSector() const { return firstFlagged; }

  // One step of a run as readSectors took it: the sector asked for (linear
  // track and ID), the bytes asked and read, and the record read (found
  // false: the track or the sector is absent). A step that read fewer bytes
  // than it asked ends the run.
  struct RunStep {
    int track = 0;
    SectorId id{};
    int asked = 0;
    int got = 0;
    FoundSector record;
  };
  // From the next readSectors call on, each call writes the steps it takes,
  // the one that ends it short included, to steps (at most capacity of
  // them, owned by the caller); nullptr: none are written.
  void logRunSteps(RunStep* steps, int capacity) {
    runLog = steps;
    runLogCapacity = steps != nullptr ? capacity : 0;
    runLogCount = 0;
  }
  // The steps the last readSectors call wrote to the log.
  int loggedRunSteps() const { return runLogCount; }

  // Writes C, H, R, N of each record of `track`, in file order, 4 bytes a
  // record, while they fit in capacity. Returns the bytes written.
  int listSectorIds(int track, std::uint8_t* buffer, int capacity);

  // The same walk as listSectorIds, giving each record's whole header and
  // file position. Returns the number of records written, at most capacity.
  int listSectorRecords(int track, SectorListing* records, int capacity);

  // The records that follow one another from file position `position`,
  // each starting right after the data of the one before, whatever their
  // sector counts: as many as fit in capacity, fewer when a 16-byte header
  // cannot be read. Returns their number. The record index is not used.
  int listRecordsFrom(std::int64_t position, SectorListing* records, int capacity);

  // Where disk `index` starts in the file; -1 when it is out of range.
  std::int64_t diskOffset(int index) const;
  // The current disk's header values; 0 when no disk is current.
  std::uint32_t currentDiskSize() const { return diskSize; }
  std::uint32_t currentTrackOffset(int track) const;

  // At most `records` record headers are kept from the next open on; past
  // them tracks are read from the file each time, with the same results.
  void setIndexCapacity(int records) { indexCapacity = records; }

 private:
  // The file offset of the first record of `track`; false when it is absent.
  bool trackStart(int track, std::int64_t& start) const;
  bool readSectorHeader(std::int64_t position, SectorHeader& header);
  std::size_t readAt(std::int64_t position, std::uint8_t* out, std::size_t count) {
    return source->readAt(position, out, count);
  }
  // The entry of the record at position, which follows the record of
  // entry `previous` (kNone: none known); indexed and linked if new. When
  // the index is full, the record is read into scratch, number kNone.
  const RecordIndex::Entry& loadRecord(std::int64_t position, std::int32_t previous,
                                       std::int32_t& number, RecordIndex::Entry& scratch);
  // The record at position read from the file into scratch.
  void readRecord(std::int64_t position, RecordIndex::Entry& scratch);
  // The record at position, which follows the record of entry `number`
  // (kNone: a record that the full index did not keep); number becomes
  // its entry, kNone when it is not kept.
  const RecordIndex::Entry& nextRecord(std::int64_t position, std::int32_t& number,
                                       RecordIndex::Entry& scratch);
  // Gives the header and file offset of each record of `track`, in file
  // order, to visit until it returns false or the track ends. Returns the
  // number visited.
  template <typename Visit>
  int forEachRecord(int track, Visit visit);
  // The ID table of the track that starts at start: one of the tables
  // kept, or the least recently used one begun again for it.
  TrackIds& idsOf(std::int64_t start);
  // The first record of the table's track with this ID, walking the track
  // on as far as it takes; nullptr when the track holds none.
  const TrackIds::Record* findRecord(TrackIds& ids, std::uint32_t key);
  void clearSelection();
  void recordDisks();

  std::unique_ptr<ImageSource> source;
  SourceOpening opening;
  RecordIndex recordIndex;
  // The tracks read last: a file's sectors come from a few tracks at a time.
  static constexpr int kKeptTracks = 4;
  TrackIds trackIds[kKeptTracks];
  unsigned idsUsed[kKeptTracks] = {};
  unsigned idsClock = 0;
  int indexCapacity = RecordIndex::kDefaultCapacity;
  int currentIndex;
  int foundDisks;
  int firstSector;
  int lastSector;
  std::int64_t diskStart[kMaxDisks];  // 64-bit: a sum of disk sizes never wraps
  std::uint32_t diskSize;
  std::int64_t currentStart;  // -1 when no disk is current
  std::uint32_t trackOffset[kTrackCount];
  int currentMediaType;
  std::uint8_t currentWriteProtect;
  FoundSector lastMatch;  // the record that the last readSector call read
  FoundSector firstFlagged;
  RunStep* runLog = nullptr;
  int runLogCapacity = 0;
  int runLogCount = 0;
  char currentName[kDiskNameSize + 1];
};

// The one image the tool reads. Its tear-down closes the file.
extern D88Image gDiskImage;

#endif
