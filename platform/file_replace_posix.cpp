#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <limits>

#include "platform/carried_permissions.h"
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

// Every signal whose default action ends the process, but SIGKILL (and
// SIGSTOP, which only stops it): no way out leaves a temporary file.
constexpr int kCleanupSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
};

// The faults a program causes itself: returning from the handler runs the
// failing instruction again, which then meets the handler that was there
// before (a sanitizer's, or the default).
bool isFault(int signal) {
  return signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE ||
         signal == SIGTRAP || signal == SIGSYS;
}

// What each signal did before removeTemporaryFileOnInterrupt.
struct sigaction gPrevious[NSIG];

// Installed with SA_NODEFER: once the handler before is back, raising the
// signal again ends the program (or calls that handler) as the signal
// would have.
extern "C" void removePendingOnSignal(int signal, siginfo_t* info, void* /*context*/) {
  const char* pending = gPendingTemporary.exchange(nullptr);
  if (pending != nullptr) unlink(pending);
  sigaction(signal, &gPrevious[signal], nullptr);
  if (isFault(signal) && info != nullptr && info->si_code > 0) return;
  raise(signal);
}

// Installs the handler for signal unless the signal is ignored.
void cleanUpOn(int signal) {
  if (signal <= 0 || signal >= NSIG) return;
  struct sigaction action {};
  action.sa_sigaction = removePendingOnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  struct sigaction& previous = gPrevious[signal];
  if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN) {
    sigaction(signal, &action, nullptr);
  }
}

}  // namespace

// Gives fd_ what the regular file under target has: its owner and group
// where the runner may set them, then its permission bits, access control
// list and extended attributes. Returns false iff nothing stands under
// target.
bool FileReplacement::takeOverAttributes(const std::string& target) {
  struct stat old {};
  if (lstat(target.c_str(), &old) != 0) return errno != ENOENT;
  if (!S_ISREG(old.st_mode)) return true;
  static const uid_t user = geteuid();
  static const gid_t group = getegid();
  if ((old.st_uid != user || old.st_gid != group) && fchown(fd_, old.st_uid, old.st_gid) != 0) {
    // Not the runner's to give: the new file stays the runner's.
  }
  attributesLost_ = carryPermissions(fd_, target, old.st_mode & 0777);
  return true;
}

bool FileReplacement::begin(const std::string& target) {
  discard();
  target_ = target;
  error_ = 0;
  existed_ = false;
  attributesLost_ = 0;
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
  targetFree_ = !takeOverAttributes(target);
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
  for (const int signal : kCleanupSignals) cleanUpOn(signal);
#ifdef SIGRTMIN
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) cleanUpOn(signal);
#endif
}

bool processRuns(unsigned long pid) {
  if (pid == 0 || pid > static_cast<unsigned long>(std::numeric_limits<pid_t>::max())) return true;
  // EPERM: it runs, as another user.
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

void removeStaleFile(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) unlink(path.c_str());
}
