#include "image/held_source.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

HeldSource::~HeldSource() { clear(); }

void HeldSource::clear() {
  if (budget != nullptr) budget->giveBack(blocks.size() * kBlockSize);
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
}

bool HeldSource::readMore(std::uint8_t* out, std::size_t count, std::size_t& got) {
  int error = 0;
  got = followed->read(out, count, error);
  if (error != 0 && failure.error == 0) {
    failure = ReadFailure{error, heldSize + static_cast<std::int64_t>(got)};
  }
  return error == 0;
}

bool HeldSource::readBlock() {
  blocks.push_back(std::make_unique<std::uint8_t[]>(kBlockSize));
  std::size_t got = 0;
  const bool ok = readMore(blocks.back().get(), kBlockSize, got);
  heldSize += static_cast<std::int64_t>(got);
  ended = !ok || got < kBlockSize;
  return !ended;
}

bool HeldSource::hold(ByteStream& stream) {
  clear();
  followed = &stream;
  while (true) {
    if (heldSize == kLimit) {
      std::uint8_t probe = 0;
      std::size_t got = 0;
      readMore(&probe, 1, got);
      overLimit = got > 0;
      break;
    }
    if (!readBlock()) break;
  }
  followed = nullptr;
  // An error before the first byte: nothing of it can be read.
  return !overLimit && !(heldSize == 0 && failure.error != 0);
}

void HeldSource::follow(ByteStream& stream, std::int64_t size, HoldBudget& from) {
  clear();
  followed = &stream;
  followedSize = size;
  budget = &from;
  if (size < 0) {
    holdUpTo(INT64_MAX);
    followedSize = heldSize;
  }
}

void HeldSource::holdUpTo(std::int64_t end) {
  while (followed != nullptr && !ended && !refused && heldSize < end) {
    if (!budget->take(kBlockSize)) {
      refused = true;
      break;
    }
    readBlock();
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
    const std::size_t chunk = std::min(total - done, kBlockSize - offset);
    std::memcpy(out + done, blocks[from / kBlockSize].get() + offset, chunk);
    done += chunk;
  }
  return total;
}

std::size_t BytesStream::read(std::uint8_t* out, std::size_t count, int& /*error*/) {
  const std::size_t chunk = std::min(count, left);
  if (chunk > 0) std::memcpy(out, from, chunk);
  from += chunk;
  left -= chunk;
  return chunk;
}
