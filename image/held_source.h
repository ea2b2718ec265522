// HeldSource: an image held in memory, read once from a ByteStream to its
// end, up to kLimit bytes. It is held in blocks, so that growing it never
// copies it.
#ifndef D88CUT_IMAGE_HELD_SOURCE_H
#define D88CUT_IMAGE_HELD_SOURCE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "image/image_source.h"

class HeldSource final : public ImageSource {
 public:
  // 64 disks of the largest real media, with room to spare.
  static constexpr std::int64_t kLimit = std::int64_t{256} << 20;

  // Reads stream to its end. Returns false iff it gives more than kLimit
  // bytes (tooLarge()) or fails before its first byte (firstFailure()
  // says how); what arrived before an error is held all the same.
  bool hold(ByteStream& stream);
  bool tooLarge() const { return overLimit; }

  std::int64_t size() const override { return heldSize; }
  std::size_t readAt(std::int64_t position, std::uint8_t* out, std::size_t count) override;
  ReadFailure firstFailure() const override { return failure; }

 private:
  static constexpr std::size_t kBlockSize = std::size_t{1} << 20;

  std::vector<std::unique_ptr<std::uint8_t[]>> blocks;
  std::int64_t heldSize = 0;
  bool overLimit = false;
  ReadFailure failure;
};

// Bytes already in memory as a ByteStream (the tests', a fuzzer's input).
class BytesStream final : public ByteStream {
 public:
  BytesStream(const std::uint8_t* bytes, std::size_t count) : from(bytes), left(count) {}
  std::size_t read(std::uint8_t* out, std::size_t count, int& error) override;

 private:
  const std::uint8_t* from;
  std::size_t left;
};

#endif
