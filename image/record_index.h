// RecordIndex: where the records of an image are and their headers (never
// their data), each found once. A record's successor stands right after its
// data whatever track it was reached from, so the records of tracks that
// share a start, or whose walks run into one another, are kept once and
// linked. At most a fixed number of records is kept, so that memory stays
// bounded whatever the image: at the default capacity 16 MiB of entries (32
// bytes each) and 16 MiB of slots, 32 MiB in all, and for a moment 8 MiB
// more while an array grows. Past that a walk reads the file
// from the first record not kept on, without searching the index again.
#ifndef D88CUT_IMAGE_RECORD_INDEX_H
#define D88CUT_IMAGE_RECORD_INDEX_H

#include <cstdint>
#include <vector>

#include "image/d88_format.h"

class RecordIndex {
 public:
  // Twice the records of 64 disks of 164 tracks of 26 sectors.
  static constexpr int kDefaultCapacity = 1 << 19;
  static constexpr std::int32_t kNone = -1;

  struct Entry {
    std::int64_t position;  // of the 16-byte header
    SectorHeader header;
    bool hasHeader;     // false: 16 bytes could not be read there
    std::int32_t next;  // the entry of the record after this one's data, or kNone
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
  void place(std::int64_t position, std::int32_t number);

  int capacity = kDefaultCapacity;
  std::vector<Entry> entries;
  // Open addressing, never more than half full. A slot holds the position
  // with the entry number (kNone where empty), so that a search reads only
  // the slots.
  struct Slot {
    std::int64_t position;
    std::int32_t number;
  };
  std::vector<Slot> slots;
};

#endif
