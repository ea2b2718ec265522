#include "d88info/scan_budget.h"

#include <algorithm>
#include <cstdlib>

std::size_t MemberPool::heldBytes(std::int64_t size) {
  return static_cast<std::size_t>(std::max<std::int64_t>(size, 0));
}

void InlinePool::handOver(std::unique_ptr<HeldMemberTask> /*task*/) {
  // handsOver() is false: nothing is handed over.
  std::abort();
}

bool ReservedBudget::take(std::size_t bytes) {
  if (held + bytes > reservedBytes) return false;
  held += bytes;
  return true;
}

void ReservedBudget::giveBack(std::size_t bytes) { held -= std::min(bytes, held); }

FollowBudget::~FollowBudget() {
  if (large) pool->releaseLarge();
}

bool FollowBudget::take(std::size_t bytes) {
  if (held + bytes > MemberPool::kShareBytes && !large) {
    // Waiting holds no more than the share: the one that holds more never
    // waits for this thread.
    pool->takeLarge();
    large = true;
  }
  if (held + bytes > (large ? MemberPool::kMemberBytes : MemberPool::kShareBytes)) return false;
  held += bytes;
  return true;
}

void FollowBudget::giveBack(std::size_t bytes) {
  held -= std::min(bytes, held);
  if (large && held <= MemberPool::kShareBytes) {
    pool->releaseLarge();
    large = false;
  }
}
