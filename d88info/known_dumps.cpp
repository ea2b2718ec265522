/*
 * Builds two sorted arrays of pointers to the listed dumps and answers each lookup with a binary
 * search over one of them. index() has to follow the last load, because a dumps vector that grows
 * moves its elements and would leave the pointers dangling. The finds compare by the same order as
 * the sorts.
 */
#include "d88info/known_dumps.h"

#include <algorithm>
#include <cstring>

void KnownDumps::index() {
  bySha1.clear();
  byCrc32.clear();
  for (const KnownDump& dump : dumps) {
    if (dump.hasSha1) bySha1.push_back(&dump);
    if (dump.hasCrc32) byCrc32.push_back(&dump);
  }
  // Stable, so that of several entries with one SHA-1 the first read stays in front, where
  // findSha1's lower_bound lands.
  std::stable_sort(bySha1.begin(), bySha1.end(), [](const KnownDump* a, const KnownDump* b) {
    return std::memcmp(a->sha1, b->sha1, kSha1Size) < 0;
  });
  std::stable_sort(byCrc32.begin(), byCrc32.end(), [](const KnownDump* a, const KnownDump* b) {
    return a->size != b->size ? a->size < b->size : a->crc32 < b->crc32;
  });
}

const KnownDump* KnownDumps::findSha1(const std::uint8_t* sha1) const {
  const auto at = std::lower_bound(bySha1.begin(), bySha1.end(), sha1,
                                   [](const KnownDump* dump, const std::uint8_t* wanted) {
                                     return std::memcmp(dump->sha1, wanted, kSha1Size) < 0;
                                   });
  return at != bySha1.end() && std::memcmp((*at)->sha1, sha1, kSha1Size) == 0 ? *at : nullptr;
}

void KnownDumps::findCrc32(std::int64_t size, std::uint32_t crc32, const KnownDump* const*& first,
                           const KnownDump* const*& last) const {
  KnownDump wanted;
  wanted.size = size;
  wanted.crc32 = crc32;
  const auto range = std::equal_range(
      byCrc32.begin(), byCrc32.end(), &wanted, [](const KnownDump* a, const KnownDump* b) {
        return a->size != b->size ? a->size < b->size : a->crc32 < b->crc32;
      });
  // Offsets from data() are used because an iterator at the end must not be dereferenced to get
  // its address.
  first = byCrc32.data() + (range.first - byCrc32.begin());
  last = byCrc32.data() + (range.second - byCrc32.begin());
}
