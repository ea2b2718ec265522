/*
 * Finds records by position through a hash table with linear probing, whose slots hold numbers
 * into an array of entries. add only appends, so a number stays good until reset, while grow
 * rebuilds the slots alone.
 */
#include "image/record_index.h"

void RecordIndex::reset(int newCapacity) {
  capacity = newCapacity;
  std::vector<Entry>().swap(entries);
  std::vector<Slot>().swap(slots);
}

std::size_t RecordIndex::slotOf(std::int64_t position) const {
  // Fibonacci hashing: the top bits of the product spread nearby positions.
  const std::uint64_t product = static_cast<std::uint64_t>(position) * 0x9E3779B97F4A7C15ULL;
  // The mask works as a modulo because the slot count is a power of two: 1024, then doubled.
  return static_cast<std::size_t>(product >> 32) & (slots.size() - 1);
}

std::int32_t RecordIndex::find(std::int64_t position) const {
  if (slots.empty()) {
    return kNone;
  }
  // Ends because at least half the slots are empty, and an empty one means the position is absent.
  for (std::size_t slot = slotOf(position);; slot = (slot + 1) & (slots.size() - 1)) {
    const Slot& at = slots[slot];
    if (at.number == kNone || at.position == position) return at.number;
  }
}

void RecordIndex::place(std::int64_t position, std::int32_t number) {
  std::size_t slot = slotOf(position);
  while (slots[slot].number != kNone) slot = (slot + 1) & (slots.size() - 1);
  slots[slot] = Slot{position, number};
}

void RecordIndex::grow() {
  std::vector<Slot> wider(slots.empty() ? 1024 : 2 * slots.size(), Slot{0, kNone});
  slots.swap(wider);
  for (std::size_t number = 0; number < entries.size(); ++number) {
    place(entries[number].position, static_cast<std::int32_t>(number));
  }
}

std::int32_t RecordIndex::add(std::int64_t position, bool hasHeader, const SectorHeader& header) {
  if (static_cast<int>(entries.size()) >= capacity) {
    return kNone;
  }
  // Growing comes before the push, or grow would place the new entry and place would add it again.
  // The 513th entry takes 1024 slots to 2048.
  if (2 * (entries.size() + 1) > slots.size()) {
    grow();
  }
  const std::int32_t number = static_cast<std::int32_t>(entries.size());
  entries.push_back(Entry{position, header, hasHeader, kNone});
  place(position, number);
  return number;
}
