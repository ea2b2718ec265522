// What the summaries of one scan hold of archive members, in all and
// whatever the number of threads: kMemberBytes. A member is read as a
// stream, held only as far as its summary's reads go (HeldSource::follow).
// Each thread holds up to its share without waiting; a member whose reads
// go further waits to be the one member that holds more, which may hold
// what the other threads' shares leave of kMemberBytes.
#ifndef D88CUT_D88INFO_SCAN_BUDGET_H
#define D88CUT_D88INFO_SCAN_BUDGET_H

#include <condition_variable>
#include <cstddef>
#include <mutex>

#include "image/held_source.h"

class ScanBudget {
 public:
  static constexpr std::size_t kMemberBytes = std::size_t{192} << 20;

  explicit ScanBudget(int threads);
  // What a thread holds without waiting, and what the one member that
  // holds more may hold.
  std::size_t share() const { return shareBytes; }
  std::size_t largest() const { return largestBytes; }
  // Waits to be the one that holds more; then until releaseLarge.
  void takeLarge();
  void releaseLarge();

 private:
  std::size_t shareBytes;
  std::size_t largestBytes;
  std::mutex mutex;
  std::condition_variable released;
  bool largeTaken = false;
};

// One thread's part of a ScanBudget, for the members it follows.
class ThreadBudget final : public HoldBudget {
 public:
  explicit ThreadBudget(ScanBudget& scan) : scan(scan) {}
  ~ThreadBudget() override;
  ThreadBudget(const ThreadBudget&) = delete;
  ThreadBudget& operator=(const ThreadBudget&) = delete;

  bool take(std::size_t bytes) override;
  void giveBack(std::size_t bytes) override;

 private:
  ScanBudget& scan;
  std::size_t held = 0;
  bool large = false;
};

#endif
