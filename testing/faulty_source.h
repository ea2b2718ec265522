// Sources that fail where a test says, handed to the reader or to a whole
// program (runEntry with an entry that opens its paths through one): the
// read errors of a file or a stream, in this process, on every platform.
#ifndef D88CUT_TESTING_FAULTY_SOURCE_H
#define D88CUT_TESTING_FAULTY_SOURCE_H

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "image/image_source.h"

// Reads through inner, except that a read reaching into [from, to) gives
// only the bytes before from and fails there with error.
class FaultySource final : public ImageSource {
 public:
  FaultySource(std::unique_ptr<ImageSource> inner, std::int64_t from, std::int64_t to, int error)
      : inner(std::move(inner)), from(from), to(to), error(error) {}

  std::int64_t size() const override { return inner->size(); }
  std::size_t readAt(std::int64_t position, std::uint8_t* out, std::size_t count) override;
  ReadFailure firstFailure() const override;

 private:
  std::unique_ptr<ImageSource> inner;
  std::int64_t from;
  std::int64_t to;
  int error;
  ReadFailure failure;
};

// inner (null stays null) with reads into [from, to) failing with error.
std::unique_ptr<ImageSource> withFault(std::unique_ptr<ImageSource> inner, std::int64_t from,
                                       std::int64_t to, int error);

// The bytes given, as a source of their own (a fuzzer's input, at no cost
// of blocks).
class BytesSource final : public ImageSource {
 public:
  explicit BytesSource(std::vector<std::uint8_t> bytes) : bytes(std::move(bytes)) {}
  std::int64_t size() const override { return static_cast<std::int64_t>(bytes.size()); }
  std::size_t readAt(std::int64_t position, std::uint8_t* out, std::size_t count) override;
  ReadFailure firstFailure() const override { return ReadFailure{}; }

 private:
  std::vector<std::uint8_t> bytes;
};

// size bytes of pattern, over and over, then the end; or, from failAt on,
// an error.
class PatternStream final : public ByteStream {
 public:
  PatternStream(const std::uint8_t* pattern, std::size_t length, std::int64_t size,
                std::int64_t failAt = -1, int error = 0)
      : pattern(pattern), length(length), size(size), failAt(failAt), error(error) {}
  std::size_t read(std::uint8_t* out, std::size_t count, int& failed) override;

 private:
  const std::uint8_t* pattern;
  std::size_t length;
  std::int64_t size;
  std::int64_t failAt;
  int error;
  std::int64_t at = 0;
};

#endif
