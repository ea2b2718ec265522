// HeldSource: an image held in memory, read once from a ByteStream, up to
// kLimit bytes: to its end at once (hold), or as far as the reads go
// (follow), each block taken from a budget. It is held in blocks, so that
// growing it never copies it.
#ifndef D88CUT_IMAGE_HELD_SOURCE_H
#define D88CUT_IMAGE_HELD_SOURCE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "image/image_source.h"

// What several sources that follow their streams may hold in all.
class HoldBudget {
 public:
  virtual ~HoldBudget() = default;
  // Iff bytes more may be held now (it may wait for them); they are held
  // until giveBack.
  virtual bool take(std::size_t bytes) = 0;
  virtual void giveBack(std::size_t bytes) = 0;
};

class HeldSource final : public ImageSource {
 public:
  HeldSource() = default;
  ~HeldSource() override;
  HeldSource(const HeldSource&) = delete;
  HeldSource& operator=(const HeldSource&) = delete;

  // 64 disks of the largest real media, with room to spare.
  static constexpr std::int64_t kLimit = std::int64_t{256} << 20;

  // Reads stream to its end. Returns false iff it gives more than kLimit
  // bytes (tooLarge()) or fails before its first byte (firstFailure()
  // says how); what arrived before an error is held all the same.
  // size: what the stream is said to give (-1: not known), for the blocks
  // it is held in; it is read to its end all the same.
  bool hold(ByteStream& stream, std::int64_t size = -1);
  bool tooLarge() const { return overLimit; }

  // Holds stream, of size bytes (-1: unknown, so held to its end at once,
  // as far as from allows), only as far as the reads go: a read past
  // what is held reads on to its end, a block at a time, each taken from
  // from. When from refuses one, that read and all later ones past it
  // come back short and overBudget() is true.
  void follow(ByteStream& stream, std::int64_t size, HoldBudget& from);
  bool overBudget() const { return refused; }
  // Reads the rest of a followed stream without holding it. Returns the
  // bytes the stream gave in all; firstFailure() says whether it failed.
  std::int64_t drain();
  // Holds a followed stream as far as any read could go (to its size,
  // as far as the budget allows), then drains it. It reads from then on as
  // it would have while following, without the stream: what a summary
  // reads of it is what it would have read as it went, on any thread.
  // Returns what drain returns.
  std::int64_t settle();
  // Holds nothing any more (what it held goes back to its budget).
  void release() { clear(); }

  std::int64_t size() const override;
  std::size_t readAt(std::int64_t position, std::uint8_t* out, std::size_t count) override;
  ReadFailure firstFailure() const override { return failure; }

 private:
  static constexpr std::size_t kBlockSize = std::size_t{1} << 20;

  void clear();
  // Reads the next block, of capacity bytes, from the stream; false at its
  // end or on an error.
  bool readBlock(std::size_t capacity);
  // A block's capacity: kBlockSize, or less for the last of a stream of
  // known size, which then takes no more than its size (every block but
  // the last is whole, so that a position's block is position / kBlockSize).
  std::size_t nextBlockSize() const;
  // Follows the stream on until end bytes are held, or it ends.
  void holdUpTo(std::int64_t end);
  // Returns false iff the stream met an error; got is what arrived anyway.
  bool readMore(std::uint8_t* out, std::size_t count, std::size_t& got);

  std::vector<std::unique_ptr<std::uint8_t[]>> blocks;
  std::int64_t heldSize = 0;
  bool overLimit = false;
  ReadFailure failure;
  // While following: the stream, its size, and the budget the blocks come
  // from.
  ByteStream* followed = nullptr;
  std::int64_t followedSize = 0;
  HoldBudget* budget = nullptr;
  bool ended = false;
  bool refused = false;
  std::int64_t knownSize = -1;  // the size follow was given; -1 none
  std::size_t takenBytes = 0;   // from the budget
  bool settled = false;         // size() stays followedSize once drained
  std::int64_t drained = -1;    // what drain returned; -1 before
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
