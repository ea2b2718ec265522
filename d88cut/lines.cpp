/*
 * Keeps the reason of the first failed flush until arrived reports and clears it, as later flushes
 * may succeed.
 */
#include "d88cut/lines.h"

#include <cerrno>

#include "common/messages.h"

void Lines::flush() {
  // fflush need not set errno, and an older value must not pass for its reason.
  errno = 0;
  if (std::fflush(stream) == 0 || error_ != 0) return;
  error_ = errno != 0 ? errno : -1;
}

bool Lines::arrived() {
  const bool failedBefore = std::ferror(stream) != 0;
  flush();
  if (!failedBefore && error_ == 0) return true;
  reportWriteError(error_ > 0 ? error_ : 0);
  std::clearerr(stream);
  error_ = 0;
  return false;
}
