/*
 * Keeps the bytes of a stream in memory blocks and answers reads at any position from them. hold()
 * reads everything at once, while follow() leaves the stream attached and readAt() pulls in blocks
 * through holdUpTo() as they are needed. drain() and settle() detach the stream. Every block but
 * the last is whole, which is what lets readAt() find a byte by division. A read shorter than
 * asked counts as the end of the stream.
 */
#include "image/held_source.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

HeldSource::~HeldSource() { clear(); }

void HeldSource::clear() {
  // Must come before takenBytes and budget are reset. Since the destructor ends up here too, the
  // budget has to outlive this object or its release().
  if (budget != nullptr) budget->giveBack(takenBytes);
  takenBytes = 0;
  blocks.clear();
  heldSize = 0;
  overLimit = false;
  failure = ReadFailure{};
  followed = nullptr;
  followedSize = 0;
  budget = nullptr;
  ended = false;
  refused = false;
  settled = false;
  drained = -1;
  knownSize = -1;
}

bool HeldSource::readMore(std::uint8_t* out, std::size_t count, std::size_t& got) {
  int error = 0;
  got = followed->read(out, count, error);
  // Only the first error is kept, placed after the bytes that still arrived with it.
  if (error != 0 && failure.error == 0) {
    failure = ReadFailure{error, heldSize + static_cast<std::int64_t>(got)};
  }
  return error == 0;
}

std::size_t HeldSource::nextBlockSize() const {
  // A known size of 2.5 MiB gives blocks of 1, 1 and 0.5 MiB. An unknown size (-1) makes left
  // negative and so gives whole blocks.
  const std::int64_t left = knownSize - heldSize;
  return left > 0 && left < static_cast<std::int64_t>(kBlockSize) ? static_cast<std::size_t>(left)
                                                                  : kBlockSize;
}

bool HeldSource::readBlock(std::size_t capacity) {
  const auto used = static_cast<std::size_t>(heldSize % static_cast<std::int64_t>(kBlockSize));
  std::uint8_t* into = nullptr;
  if (used != 0) {
    // A last block made short for the size given, on a stream that goes
    // on past it: it grows to a whole one.
    auto whole = std::make_unique<std::uint8_t[]>(kBlockSize);
    std::memcpy(whole.get(), blocks.back().get(), used);
    blocks.back() = std::move(whole);
    into = blocks.back().get() + used;
    capacity = kBlockSize - used;
  } else {
    blocks.push_back(std::make_unique<std::uint8_t[]>(capacity));
    into = blocks.back().get();
  }
  std::size_t got = 0;
  const bool ok = readMore(into, capacity, got);
  heldSize += static_cast<std::int64_t>(got);
  // A block filled exactly does not end the stream. With a stated size of 300, the first block
  // takes 300 bytes, and hold() then grows it and reads again to see whether more comes.
  ended = !ok || got < capacity;
  return !ended;
}

bool HeldSource::hold(ByteStream& stream, std::int64_t size) {
  clear();
  followed = &stream;
  knownSize = size;
  while (true) {
    // kLimit is a multiple of the block size, so heldSize lands on it exactly. One probe byte then
    // tells a stream of just that length from a longer one.
    if (heldSize == kLimit) {
      std::uint8_t probe = 0;
      std::size_t got = 0;
      readMore(&probe, 1, got);
      overLimit = got > 0;
      break;
    }
    if (!readBlock(nextBlockSize())) break;
  }
  followed = nullptr;
  // An error before the first byte: nothing of it can be read.
  return !overLimit && !(heldSize == 0 && failure.error != 0);
}

void HeldSource::follow(ByteStream& stream, std::int64_t size, HoldBudget& from) {
  clear();
  followed = &stream;
  followedSize = size;
  knownSize = size;
  budget = &from;
  // Without a size there is nothing to report until the end is known, so all that the budget
  // allows is read now and becomes the size.
  if (size < 0) {
    holdUpTo(INT64_MAX);
    followedSize = heldSize;
  }
}

void HeldSource::holdUpTo(std::int64_t end) {
  while (followed != nullptr && !ended && !refused && heldSize < end) {
    const std::size_t capacity = nextBlockSize();
    // Charged before the block is allocated. A refusal is final until clear(), even if the budget
    // has room again later.
    if (!budget->take(capacity)) {
      refused = true;
      break;
    }
    takenBytes += capacity;
    readBlock(capacity);
  }
}

std::int64_t HeldSource::drain() {
  if (followed == nullptr) return drained >= 0 ? drained : heldSize;
  std::int64_t total = heldSize;
  std::uint8_t scratch[16384];
  while (!ended) {
    std::size_t got = 0;
    const bool ok = readMore(scratch, sizeof scratch, got);
    total += static_cast<std::int64_t>(got);
    ended = !ok || got < sizeof scratch;
  }
  followed = nullptr;
  drained = total;
  return total;
}

std::int64_t HeldSource::settle() {
  if (followed != nullptr) holdUpTo(followedSize);
  // Noted before drain() detaches the stream, so that size() goes on reporting the followed size
  // even when less is held.
  settled = followed != nullptr;
  return drain();
}

std::int64_t HeldSource::size() const {
  return followed != nullptr || settled ? followedSize : heldSize;
}

std::size_t HeldSource::readAt(std::int64_t position, std::uint8_t* out, std::size_t count) {
  if (followed != nullptr && position >= 0 && position < followedSize) {
    holdUpTo(std::min(followedSize, position + static_cast<std::int64_t>(count)));
  }
  if (position < 0 || position >= heldSize) return 0;
  const std::size_t total = static_cast<std::size_t>(
      std::min<std::int64_t>(heldSize - position, static_cast<std::int64_t>(count)));
  std::size_t done = 0;
  while (done < total) {
    const std::size_t from = static_cast<std::size_t>(position) + done;
    const std::size_t offset = from % kBlockSize;
    // A read of 30 bytes that starts 10 before a block's end copies 10, then 20 from the next
    // block.
    const std::size_t chunk = std::min(total - done, kBlockSize - offset);
    std::memcpy(out + done, blocks[from / kBlockSize].get() + offset, chunk);
    done += chunk;
  }
  return total;
}

std::size_t BytesStream::read(std::uint8_t* out, std::size_t count, int& /*error*/) {
  // At the end this gives 0 and no error, which the reader takes as the end of the stream.
  const std::size_t chunk = std::min(count, left);
  if (chunk > 0) std::memcpy(out, from, chunk);
  from += chunk;
  left -= chunk;
  return chunk;
}
