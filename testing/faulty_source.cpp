/*
 * Serves bytes up to a chosen point and then reports an error, so that short reads can be produced
 * at will. The wrapper answers with a short count and remembers its first error for firstFailure,
 * where an error of the inner source takes precedence; the stream hands its error back in the same
 * call.
 */
#include "testing/faulty_source.h"

#include <algorithm>
#include <utility>

std::size_t FaultySource::readAt(std::int64_t position, std::uint8_t* out, std::size_t count) {
  const std::int64_t end = position + static_cast<std::int64_t>(count);
  // Reads that miss [from, to) pass straight through. With from 100 and to 200, a read of 50 at 90
  // gives 10 bytes and records position 100, while a read at 200 goes to inner.
  if (position < 0 || end <= from || position >= to) return inner->readAt(position, out, count);
  const std::size_t before = position < from ? static_cast<std::size_t>(from - position) : 0;
  const std::size_t got = inner->readAt(position, out, before);
  if (failure.error == 0) failure = ReadFailure{error, position + static_cast<std::int64_t>(got)};
  return got;
}

ReadFailure FaultySource::firstFailure() const {
  const ReadFailure own = inner->firstFailure();
  return own.error != 0 ? own : failure;
}

std::unique_ptr<ImageSource> withFault(std::unique_ptr<ImageSource> inner, std::int64_t from,
                                       std::int64_t to, int error) {
  if (!inner) return nullptr;
  return std::make_unique<FaultySource>(std::move(inner), from, to, error);
}

std::size_t BytesSource::readAt(std::int64_t position, std::uint8_t* out, std::size_t count) {
  if (position < 0 || position >= size()) return 0;
  const std::size_t from = static_cast<std::size_t>(position);
  const std::size_t got = std::min(count, bytes.size() - from);
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(from), got, out);
  return got;
}

std::size_t PatternStream::read(std::uint8_t* out, std::size_t count, int& failed) {
  std::int64_t end = std::min(size, at + static_cast<std::int64_t>(count));
  // A read ending exactly at failAt still succeeds; the error comes with the read that would go
  // past it.
  const bool fails = failAt >= 0 && end > failAt;
  if (fails) end = std::max(at, failAt);
  const std::size_t got = static_cast<std::size_t>(end - at);
  for (std::size_t i = 0; i < got; ++i) {
    out[i] = pattern[static_cast<std::size_t>(at + static_cast<std::int64_t>(i)) % length];
  }
  at = end;
  if (fails) failed = error;
  return got;
}
