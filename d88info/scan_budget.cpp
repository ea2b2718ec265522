#include "d88info/scan_budget.h"

#include <algorithm>

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

}  // namespace

ScanBudget::ScanBudget(int threads) {
  const std::size_t count = static_cast<std::size_t>(std::max(threads, 1));
  // A few MiB a thread: a whole image of the largest real media fits.
  shareBytes = std::max(kMiB, std::min(8 * kMiB, kMemberBytes / (4 * count)) / kMiB * kMiB);
  largestBytes = kMemberBytes - (count - 1) * shareBytes;
}

void ScanBudget::takeLarge() {
  std::unique_lock<std::mutex> lock(mutex);
  released.wait(lock, [this] { return !largeTaken; });
  largeTaken = true;
}

void ScanBudget::releaseLarge() {
  {
    const std::lock_guard<std::mutex> lock(mutex);
    largeTaken = false;
  }
  released.notify_one();
}

ThreadBudget::~ThreadBudget() {
  if (large) scan.releaseLarge();
}

bool ThreadBudget::take(std::size_t bytes) {
  if (held + bytes > scan.share() && !large) {
    // Waiting holds no more than the share: the one that holds more never
    // waits for this thread.
    scan.takeLarge();
    large = true;
  }
  if (held + bytes > (large ? scan.largest() : scan.share())) return false;
  held += bytes;
  return true;
}

void ThreadBudget::giveBack(std::size_t bytes) {
  held -= std::min(bytes, held);
  if (large && held <= scan.share()) {
    scan.releaseLarge();
    large = false;
  }
}
