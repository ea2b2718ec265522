// RecordIndex: where the records of an image are and their headers (never
// their data), each found once. A record's successor stands right after its
// data whatever track it was reached from, so the records of tracks that
// share a start, or whose walks run into one another, are kept once and
// linked. At most a fixed number of records is kept, so that memory stays
// bounded whatever the image; past that the reader reads the file again.
#ifndef D88CUT_IMAGE_RECORD_INDEX_H
#define D88CUT_IMAGE_RECORD_INDEX_H

#include <cstdint>
#include <vector>

#include "image/d88_format.h"

class RecordIndex {
 public:
  // Four times the records of 64 disks of 164 tracks of 26 sectors; about
  // 32 MB when full.
  static constexpr int kDefaultCapacity = 1 << 20;
  static constexpr std::int32_t kNone = -1;

  struct Entry {
    std::int64_t position;  // of the 16-byte header
    SectorHeader header;
    std::int32_t next;  // the entry of the record after this one's data, or kNone
    bool hasHeader;     // false: 16 bytes could not be read there
  };

  // Forgets every entry and frees their memory; capacity caps the entries
  // kept from now on.
  void reset(int capacity = kDefaultCapacity);

  // The entry of the record at position, or kNone.
  std::int32_t find(std::int64_t position) const;
  // Keeps a new entry for position (not yet kept). Returns its number, or
  // kNone when the index is full.
  std::int32_t add(std::int64_t position, bool hasHeader, const SectorHeader& header);

  Entry& entry(std::int32_t number) { return entries[static_cast<std::size_t>(number)]; }

 private:
  std::size_t slotOf(std::int64_t position) const;
  void grow();

  int capacity = kDefaultCapacity;
  std::vector<Entry> entries;
  // Open addressing: entry numbers, kNone where empty; never more than
  // half full.
  std::vector<std::int32_t> slots;
};

#endif
