#include "image/held_source.h"

#include <algorithm>
#include <cstring>

bool HeldSource::hold(ByteStream& stream) {
  blocks.clear();
  heldSize = 0;
  overLimit = false;
  failure = ReadFailure{};
  // Returns false iff the stream met an error; got is what arrived anyway.
  const auto readMore = [&](std::uint8_t* out, std::size_t count, std::size_t& got) {
    int error = 0;
    got = stream.read(out, count, error);
    if (error != 0 && failure.error == 0) {
      failure = ReadFailure{error, heldSize + static_cast<std::int64_t>(got)};
    }
    return error == 0;
  };
  while (true) {
    std::size_t got = 0;
    if (heldSize == kLimit) {
      std::uint8_t probe = 0;
      readMore(&probe, 1, got);
      overLimit = got > 0;
      break;
    }
    blocks.push_back(std::make_unique<std::uint8_t[]>(kBlockSize));
    const bool ok = readMore(blocks.back().get(), kBlockSize, got);
    heldSize += static_cast<std::int64_t>(got);
    if (!ok || got < kBlockSize) break;
  }
  // An error before the first byte: nothing of it can be read.
  return !overLimit && !(heldSize == 0 && failure.error != 0);
}

std::size_t HeldSource::readAt(std::int64_t position, std::uint8_t* out, std::size_t count) {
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
