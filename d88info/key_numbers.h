// KeyNumbers: numbers the distinct keys it is given 0, 1, 2, ... in the
// order they first come, in one flat table of open addressing that is
// never more than half full: no allocation per key, only when the table
// doubles. clear() forgets every key at once without touching the table,
// so that a table grown large once costs nothing to begin again.
//
// Memory: 2 to 4 slots a key (16 bytes a slot for a 64-bit key, 12 for a
// 32-bit one).
#ifndef D88CUT_D88INFO_KEY_NUMBERS_H
#define D88CUT_D88INFO_KEY_NUMBERS_H

#include <cstddef>
#include <cstdint>
#include <vector>

template <typename Key>
class KeyNumbers {
 public:
  static constexpr int kNone = -1;

  // The number of key, or kNone when it has none.
  int find(Key key) const {
    if (slots.empty()) return kNone;
    for (std::size_t at = slotOf(key);; at = (at + 1) & mask) {
      const Slot& slot = slots[at];
      if (slot.generation != generation) return kNone;
      if (slot.key == key) return slot.number;
    }
  }

  // The number of key, given now (the next one) when it has none; added
  // says which.
  int number(Key key, bool& added) {
    if (2 * (count + 1) > slots.size()) grow();
    std::size_t at = slotOf(key);
    for (; slots[at].generation == generation; at = (at + 1) & mask) {
      if (slots[at].key == key) {
        added = false;
        return slots[at].number;
      }
    }
    slots[at] = Slot{key, static_cast<std::int32_t>(count), generation};
    added = true;
    return static_cast<int>(count++);
  }

  int size() const { return static_cast<int>(count); }

  // Forgets every key; the next key is given 0.
  void clear() {
    count = 0;
    if (generation == kLastGeneration) {
      // Past it the oldest slots would look current again.
      for (Slot& slot : slots) slot.generation = 0;
      generation = 1;
    } else {
      ++generation;
    }
  }

 private:
  static constexpr std::uint32_t kLastGeneration = 0xFFFFFFFFU;

  // A slot is in use iff its generation is the table's.
  struct Slot {
    Key key;
    std::int32_t number;
    std::uint32_t generation;
  };

  // Fibonacci hashing: the top bits of the product spread nearby keys.
  std::size_t slotOf(Key key) const {
    const std::uint64_t product = static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ULL;
    return static_cast<std::size_t>(product >> shift) & mask;
  }

  void grow() {
    std::vector<Slot> old(slots.empty() ? 64 : 2 * slots.size(), Slot{Key{}, 0, 0});
    old.swap(slots);
    mask = slots.size() - 1;
    shift = 64;
    for (std::size_t width = slots.size(); width > 1; width >>= 1) --shift;
    for (const Slot& slot : old) {
      if (slot.generation != generation) continue;
      std::size_t at = slotOf(slot.key);
      while (slots[at].generation == generation) at = (at + 1) & mask;
      slots[at] = slot;
    }
  }

  std::vector<Slot> slots;
  std::size_t mask = 0;
  int shift = 64;
  std::size_t count = 0;
  std::uint32_t generation = 1;
};

#endif
