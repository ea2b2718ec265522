#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform/file_replace.h"
#include "platform/file_replace_name.h"
#include "platform/system_error.h"
#include "platform/unnamed_file.h"

namespace {

constexpr int kNameAttempts = 100;

// The page's module: one program at a time, its files seen by no one else
// until it ends, and no signal to stop it halfway.
#ifdef __EMSCRIPTEN__
constexpr bool kFreeNameWrittenInPlace = true;
#else
constexpr bool kFreeNameWrittenInPlace = false;
#endif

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

// The permissions a new file gets: 0666 less the umask, read once.
mode_t defaultMode() {
  static const mode_t mode = [] {
    const mode_t mask = umask(022);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

// Gives fd what the regular file under target has: its owner and group
// where the runner may set them, then its permission bits. What fd has
// already is not set again. Returns false iff nothing stands under target.
bool takeOverAttributes(int fd, const std::string& target) {
  struct stat old {};
  if (lstat(target.c_str(), &old) != 0) return errno != ENOENT;
  if (!S_ISREG(old.st_mode)) return true;
  static const uid_t user = geteuid();
  static const gid_t group = getegid();
  if ((old.st_uid != user || old.st_gid != group) && fchown(fd, old.st_uid, old.st_gid) != 0) {
    // Not the runner's to give: the new file stays the runner's.
  }
  const mode_t mode = old.st_mode & 0777;
  if (mode != defaultMode()) fchmod(fd, mode);
  return true;
}

}  // namespace

bool FileReplacement::begin(const std::string& target) {
  discard();
  target_ = target;
  error_ = 0;
  existed_ = false;
  inPlace_ = false;
  if (kFreeNameWrittenInPlace) {
    fd_ = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      // Ours only once made: then removed as a temporary file is, unless
      // it is completed.
      temporary_ = target;
      gPendingTemporary.store(temporary_.c_str());
      inPlace_ = pending_ = targetFree_ = true;
      unnamed_ = false;
      return true;
    }
    // Taken, or not to be made: the temporary file's way says which.
  }
  fd_ = openUnnamedFile(target.substr(0, folderLength(target)));
  unnamed_ = fd_ >= 0;
  pending_ = unnamed_;
  static const unsigned long pid = static_cast<unsigned long>(getpid());
  for (int attempt = 0; !pending_ && attempt < kNameAttempts; ++attempt) {
    temporary_ = temporaryName(target, folderLength(target), pid, attempt);
    // Published before the file exists: no moment has a file an interrupt
    // would leave behind. The name holds our pid, so no one else makes it.
    gPendingTemporary.store(temporary_.c_str());
    fd_ = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    pending_ = fd_ >= 0;
    if (pending_) break;
    error_ = errno;
    gPendingTemporary.store(nullptr);
    if (error_ != EEXIST) break;
  }
  if (!pending_) {
    temporary_.clear();
    return false;
  }
  targetFree_ = !takeOverAttributes(fd_, target);
  return true;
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

int FileReplacement::place(bool overwrite) {
  // Created while the name was free: complete once closed.
  if (inPlace_) return close() ? 0 : error_;
  if (unnamed_ && (!overwrite || targetFree_)) {
    // A name that is free is given to the complete file at once, and only
    // while it is still free.
    const int linked = linkUnnamedFile(fd_, target_);
    if (linked == 0) {
      if (close()) return 0;
      unlink(target_.c_str());
      return error_;
    }
    if (linked != EEXIST || !overwrite) return linked;
  }
  if (unnamed_) {
    // Named beside the target only now that it is complete, then renamed
    // over it: a name cannot be replaced by linking.
    static const unsigned long pid = static_cast<unsigned long>(getpid());
    int linked = EEXIST;
    for (int attempt = 0; linked == EEXIST && attempt < kNameAttempts; ++attempt) {
      temporary_ = temporaryName(target_, folderLength(target_), pid, attempt);
      gPendingTemporary.store(temporary_.c_str());
      linked = linkUnnamedFile(fd_, temporary_);
    }
    if (linked != 0) {
      gPendingTemporary.store(nullptr);
      temporary_.clear();
      return linked;
    }
  }
  if (!close()) return error_;
  if (!overwrite) return renameNoReplace(temporary_, target_);
  return std::rename(temporary_.c_str(), target_.c_str()) == 0 ? 0 : errno;
}

bool FileReplacement::commit(bool overwrite) {
  existed_ = false;
  if (!pending_) return false;
  const int failure = place(overwrite);
  if (failure != 0) {
    error_ = failure;
    existed_ = !overwrite && failure == EEXIST;
    discard();
    return false;
  }
  gPendingTemporary.store(nullptr);
  temporary_.clear();
  pending_ = false;
  return true;
}

void FileReplacement::discard() {
  if (!pending_) return;
  const int kept = error_;
  close();
  if (!temporary_.empty()) unlink(temporary_.c_str());
  gPendingTemporary.store(nullptr);
  temporary_.clear();
  pending_ = false;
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
