#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform/file_replace.h"
#include "platform/file_replace_name.h"
#include "platform/system_error.h"

namespace {

constexpr int kNameAttempts = 100;

// The length of target's folder part, up to and with its last separator;
// 0 for a name in the working folder.
std::size_t folderLength(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

std::atomic<const char*> gPendingTemporary{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free, "read from a signal handler");

constexpr int kCleanupSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGXFSZ};

// Installed with SA_RESETHAND | SA_NODEFER: raising the signal again ends
// the program as the signal would have.
extern "C" void removePendingOnSignal(int signal) {
  const char* pending = gPendingTemporary.load();
  if (pending != nullptr) unlink(pending);
  raise(signal);
}

}  // namespace

bool FileReplacement::begin(const std::string& target) {
  discard();
  target_ = target;
  error_ = 0;
  static const unsigned long pid = static_cast<unsigned long>(getpid());
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temporary_ = temporaryName(target, folderLength(target), pid, attempt);
    // Published before the file exists: no moment has a file an interrupt
    // would leave behind. The name holds our pid, so no one else makes it.
    gPendingTemporary.store(temporary_.c_str());
    fd_ = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) return true;
    error_ = errno;
    gPendingTemporary.store(nullptr);
    if (error_ != EEXIST) break;
  }
  temporary_.clear();
  return false;
}

bool FileReplacement::write(const std::uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = ::write(fd_, bytes, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      return false;
    }
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return true;
}

bool FileReplacement::close() {
  if (fd_ < 0) return true;
  const bool closed = ::close(fd_) == 0;
  if (!closed) error_ = errno;
  fd_ = -1;
  return closed;
}

bool FileReplacement::commit() {
  if (temporary_.empty()) return false;
  if (!close() || std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    if (error_ == 0) error_ = errno;
    discard();
    return false;
  }
  gPendingTemporary.store(nullptr);
  temporary_.clear();
  return true;
}

void FileReplacement::discard() {
  if (temporary_.empty()) return;
  const int kept = error_;
  close();
  unlink(temporary_.c_str());
  gPendingTemporary.store(nullptr);
  temporary_.clear();
  error_ = kept;
}

void removeTemporaryFileOnInterrupt() {
  struct sigaction action {};
  action.sa_handler = removePendingOnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (const int signal : kCleanupSignals) {
    struct sigaction previous {};
    if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN) {
      sigaction(signal, &action, nullptr);
    }
  }
}
