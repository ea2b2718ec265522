/*
 * Keeps the first record of each sector ID in an array in walk order, and finds it by key through
 * a hash table of indexes with linear probing. begin must run before find or add, as it allocates
 * both arrays and empties the table.
 */
#include "image/track_ids.h"

#include <algorithm>

std::uint32_t TrackIds::slotOf(std::uint32_t key) const {
  return static_cast<std::uint32_t>((key * 0x9E3779B1ULL) >> 15) & mask;
}

void TrackIds::begin(std::int64_t start) {
  if (!firsts) {
    firsts.reset(new Record[kMaxRecords]);
    slots.reset(new std::uint32_t[kSlotCount]);
  }
  trackStart = start;
  finished = false;
  walkedCount = 0;
  walkNext = start;
  lastNumber = -1;
  firstCount = 0;
  mask = 63;
  // Clears just the 64 slots in use; widen clears the larger range when it takes it in.
  std::fill(slots.get(), slots.get() + mask + 1, kEmpty);
}

const TrackIds::Record* TrackIds::find(std::uint32_t key) const {
  // Ends at an empty slot at the latest, since add keeps at least half of them empty.
  for (std::uint32_t slot = slotOf(key);; slot = (slot + 1) & mask) {
    const std::uint32_t at = slots[slot];
    if (at == kEmpty) return nullptr;
    if (firsts[at].key == key) return &firsts[at];
  }
}

// Slots depend on mask, so each index is placed anew: the 33rd record (2 * 33 > 64) takes 64 slots
// to 128.
void TrackIds::widen() {
  mask = 2 * mask + 1;
  std::fill(slots.get(), slots.get() + mask + 1, kEmpty);
  for (int i = 0; i < firstCount; ++i) {
    std::uint32_t slot = slotOf(firsts[i].key);
    while (slots[slot] != kEmpty) slot = (slot + 1) & mask;
    slots[slot] = static_cast<std::uint32_t>(i);
  }
}

void TrackIds::add(const SectorHeader& header, std::int64_t position) {
  // Done before the returns below, so that the walk also moves past repeated IDs.
  ++walkedCount;
  walkNext = position + kSectorHeaderSize + header.dataLength;
  if (firstCount >= kMaxRecords) return;  // a track holds no more
  const std::uint32_t key = keyOf(header);
  std::uint32_t slot = slotOf(key);
  for (; slots[slot] != kEmpty; slot = (slot + 1) & mask) {
    if (firsts[slots[slot]].key == key) return;
  }
  firsts[firstCount] = Record{header, key, position};
  slots[slot] = static_cast<std::uint32_t>(firstCount++);
  // Never more than half full.
  if (2 * static_cast<std::uint32_t>(firstCount) > mask + 1 && mask + 1 < kSlotCount) widen();
}
