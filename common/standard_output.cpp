#include "common/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// A reason of 0 is one that is no longer known.
void reportWriteError(const char* program, int reason) {
  if (reason != 0) {
    std::fprintf(stderr, "%s: write error: %s\n", program, std::strerror(reason));
  } else {
    std::fprintf(stderr, "%s: write error\n", program);
  }
}

}  // namespace

bool flushStandardOutput(const char* program) {
  const bool failedBefore = std::ferror(stdout) != 0;
  errno = 0;
  const bool flushFailed = std::fflush(stdout) != 0;
  const int reason = flushFailed ? errno : 0;
  if (!failedBefore && !flushFailed) return true;
  reportWriteError(program, reason);
  std::clearerr(stdout);
  return false;
}

int closeStandardOutput(const char* program, int status) {
  if (!flushStandardOutput(program)) return 1;
  errno = 0;
  // After a flush that worked, a stream that was never open (EBADF) lost
  // nothing.
  if (std::fclose(stdout) != 0 && errno != EBADF) {
    reportWriteError(program, errno);
    return 1;
  }
  return status;
}
