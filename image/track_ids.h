// TrackIds: the first record of each sector ID on one track, found as far
// as a walk of that track has gone, and where the walk goes on. A read asks
// it for an ID and walks on only while the ID is not yet found, so that a
// track is walked once however many of its sectors are read, and never
// further than the first read of each sector would go.
//
// Memory: at most 65535 records (a track's most) of 24 bytes and 131072
// slots of 4 bytes, about 2 MiB, taken at the first use and kept.
#ifndef D88CUT_IMAGE_TRACK_IDS_H
#define D88CUT_IMAGE_TRACK_IDS_H

#include <cstdint>
#include <memory>

#include "image/d88_format.h"

class TrackIds {
 public:
  static constexpr int kMaxRecords = 65535;

  struct Record {
    SectorHeader header;
    std::uint32_t key;      // keyOf(header)
    std::int64_t position;  // of its 16-byte header
  };

  // The ID C, H, R, N as one key.
  static std::uint32_t keyOf(int c, int h, int r, int n) {
    return static_cast<std::uint32_t>(c & 0xFF) << 24 | static_cast<std::uint32_t>(h & 0xFF) << 16 |
           static_cast<std::uint32_t>(r & 0xFF) << 8 | static_cast<std::uint32_t>(n & 0xFF);
  }
  static std::uint32_t keyOf(const SectorHeader& header) {
    return keyOf(header.c, header.h, header.r, header.n);
  }

  // Forgets the track held: holds() is false for every start.
  void clear() { trackStart = -1; }
  // Starts over for the track whose first record is at start: nothing
  // found yet, the walk goes on there.
  void begin(std::int64_t start);
  bool holds(std::int64_t start) const { return trackStart == start; }

  // The first record found with this ID, or nullptr.
  const Record* find(std::uint32_t key) const;
  // Takes the next record of the walk (the record after it is at
  // nextPosition()); kept unless its ID was found earlier.
  void add(const SectorHeader& header, std::int64_t position);
  // The walk ended: no record after the last one added.
  void finish() { finished = true; }

  bool complete() const { return finished; }
  int walked() const { return walkedCount; }
  std::int64_t nextPosition() const { return walkNext; }
  // The record index entry of the last record added, or -1 (none, or the
  // index was full).
  std::int32_t lastEntry() const { return lastNumber; }
  void setLastEntry(std::int32_t number) { lastNumber = number; }

 private:
  static constexpr std::uint32_t kSlotCount = 2 * 65536;
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFU;

  std::uint32_t slotOf(std::uint32_t key) const;
  void widen();

  std::int64_t trackStart = -1;
  bool finished = false;
  int walkedCount = 0;
  std::int64_t walkNext = 0;
  std::int32_t lastNumber = -1;
  int firstCount = 0;
  std::uint32_t mask = 0;  // the slots in use: mask + 1, a power of two
  std::unique_ptr<Record[]> firsts;
  std::unique_ptr<std::uint32_t[]> slots;  // index into firsts, or kEmpty
};

#endif
