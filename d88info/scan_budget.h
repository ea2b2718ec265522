// What the summaries of one scan hold of archive members: kScanBytes in
// all, whatever the number of threads.
//
// A member whose archive gives its size, up to kHeldBytes, is read whole
// by the thread that reads the archive and summarized by any thread: the
// blocks it may hold are reserved from the pool before it is read (the
// reading thread waits while the pool is spent, summarizing members
// handed over meanwhile), and given back once it is summarized, so that
// the members waiting for a thread count too.
//
// Any other member is read as a stream by the archive's own thread and
// held only as far as its summary reads (HeldSource::follow): it reserves
// kShareBytes of the pool, and a member whose reads go past them waits
// until it is the one member that holds more, up to kMemberBytes, from
// what is kept for it alone. Whether a member fits thus never depends on
// the threads or on the other members.
#ifndef D88CUT_D88INFO_SCAN_BUDGET_H
#define D88CUT_D88INFO_SCAN_BUDGET_H

#include <cstddef>
#include <cstdint>
#include <memory>

#include "image/held_source.h"
#include "input/archive_member.h"

class Summarizer;
struct HeldMemberTask;

class MemberPool {
 public:
  static constexpr std::size_t kMiB = std::size_t{1} << 20;
  static constexpr std::size_t kScanBytes = 256 * kMiB;
  static constexpr std::size_t kMemberBytes = 192 * kMiB;
  // What a member read as a stream holds without waiting: a whole image
  // of the largest real media fits.
  static constexpr std::size_t kShareBytes = 4 * kMiB;
  static constexpr std::size_t kHeldBytes = 8 * kMiB;
  // What the reservations share: what is not kept for the one member
  // that holds more.
  static constexpr std::size_t kPoolBytes = kScanBytes - (kMemberBytes - kShareBytes);

  // What a member of size bytes holds, held whole.
  static std::size_t heldBytes(std::int64_t size);

  virtual ~MemberPool() = default;
  // True iff members are handed over to other threads (handOver).
  virtual bool handsOver() const = 0;
  // Reserves bytes of the pool for one member, waiting until they are
  // free; meanwhile this thread summarizes members handed over, with
  // helper. Returns false iff the scan stops (nothing is reserved).
  virtual bool reserve(std::size_t bytes, Summarizer& helper) = 0;
  virtual void giveBack(std::size_t bytes) = 0;
  // Waits to be the one member that holds more than its share; then until
  // releaseLarge.
  virtual void takeLarge() = 0;
  virtual void releaseLarge() = 0;
  // REQUIRES: handsOver(). Hands a held member over to be summarized by
  // any thread (Summarizer::summarizeHeld); the pool then gives its
  // reservation back.
  virtual void handOver(std::unique_ptr<HeldMemberTask> task) = 0;
};

// The pool of a scan on one thread: every member is summarized as it is
// read, and nothing waits.
class InlinePool final : public MemberPool {
 public:
  bool handsOver() const override { return false; }
  bool reserve(std::size_t /*bytes*/, Summarizer& /*helper*/) override { return true; }
  void giveBack(std::size_t /*bytes*/) override {}
  void takeLarge() override {}
  void releaseLarge() override {}
  void handOver(std::unique_ptr<HeldMemberTask> task) override;
};

// What a member held whole holds: its reservation of the pool, which
// whoever ends the member gives back to the pool.
class ReservedBudget final : public HoldBudget {
 public:
  explicit ReservedBudget(std::size_t reserved) : reservedBytes(reserved) {}
  std::size_t reserved() const { return reservedBytes; }
  bool take(std::size_t bytes) override;
  void giveBack(std::size_t bytes) override;

 private:
  std::size_t reservedBytes;
  std::size_t held = 0;
};

// A member held whole, waiting for a thread, and where its summary goes.
struct ImageSummary;
struct HeldMemberTask {
  explicit HeldMemberTask(std::size_t reserved) : budget(reserved) {}
  ReservedBudget budget;  // before held: its bytes give back to it
  HeldMember held;
  ImageSummary* out = nullptr;
  void* archive = nullptr;  // the pool's note of the archive it is of
};

// What a member read as a stream holds: its share, reserved from the pool
// before it is followed, then up to kMemberBytes as the one that holds
// more. One a thread that reads.
class FollowBudget final : public HoldBudget {
 public:
  FollowBudget() = default;
  ~FollowBudget() override;
  FollowBudget(const FollowBudget&) = delete;
  FollowBudget& operator=(const FollowBudget&) = delete;

  // The pool the next member's share was reserved from.
  void drawFrom(MemberPool& from) { pool = &from; }
  bool take(std::size_t bytes) override;
  void giveBack(std::size_t bytes) override;

 private:
  MemberPool* pool = nullptr;
  std::size_t held = 0;
  bool large = false;
};

#endif
