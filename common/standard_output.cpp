#include "common/standard_output.h"

#include <cerrno>
#include <cstdio>

#include "common/messages.h"
#include "platform/console.h"

bool flushStandardOutput() {
  const bool failedBefore = std::ferror(stdout) != 0;
  errno = 0;
  const bool flushFailed = std::fflush(stdout) != 0;
  const int reason = flushFailed ? errno : 0;
  if (!failedBefore && !flushFailed) return true;
  reportWriteError(reason);
  std::clearerr(stdout);
  return false;
}

bool writeStandardOutput(std::string_view text) {
  if (std::ferror(stdout) != 0) return flushStandardOutput();
  // stdio writes out its buffer as it fills, within this call: the reason
  // of a write that fails there is known only now.
  errno = 0;
  writeText(stdout, text.data(), text.size());
  if (std::ferror(stdout) == 0) return true;
  reportWriteError(errno);
  std::clearerr(stdout);
  return false;
}

bool standardOutputFailed() { return std::ferror(stdout) != 0 || writeErrorReported(); }

int closeStandardOutput(int status) {
  if (!flushStandardOutput()) return 1;
  errno = 0;
  // After a flush that worked, a stream that was never open (EBADF) lost
  // nothing.
  if (std::fclose(stdout) != 0 && errno != EBADF) {
    reportWriteError(errno);
    return 1;
  }
  // A write that failed earlier, its error reported and cleared, still
  // fails the run.
  return status == 0 && writeErrorReported() ? 1 : status;
}
