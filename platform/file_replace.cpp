/*
 * Replaces a file by writing a temporary one beside it and renaming that over the target, which
 * stays as it was until then. begin creates the temporary file, write fills it, and commit closes
 * and renames it; discard removes it instead. The name of the pending file is also published in
 * one process-wide pointer, from which an interrupt handler can delete it. The Windows and POSIX
 * halves follow the same steps with their own system calls.
 */
#include "platform/file_replace.h"

#include <atomic>

#include "platform/system_error.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/wide_path.h"
#else
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#endif

namespace {

// Attempts 0 to 99; after that begin fails with the error of the last taken name.
constexpr int kNameAttempts = 100;

// The folder part of target, up to and with its last separator; "" for a
// name in the working folder.
std::string folderOf(const std::string& target) {
#ifdef _WIN32
  // The colon counts as a separator here: "C:foo" has the folder part "C:", and the dot of the
  // temporary name must come after it.
  const std::size_t slash = target.find_last_of("/\\:");
#else
  const std::size_t slash = target.rfind('/');
#endif
  // "out/a.d88" gives "out/", and "a.d88" gives "".
  return slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
}

// ".NAME.tmp-PID", then ".NAME.tmp-PID-1" and so on: never an output name.
std::string temporaryName(const std::string& target, unsigned long pid, int attempt) {
  const std::string folder = folderOf(target);
  // For "out/a.d88" and pid 42 this is "out/.a.d88.tmp-42", then "out/.a.d88.tmp-42-1". Staying in
  // the target's folder lets a plain rename finish the job.
  std::string name = folder + "." + target.substr(folder.size()) + ".tmp-" + std::to_string(pid);
  if (attempt > 0) name += "-" + std::to_string(attempt);
  return name;
}

#ifdef _WIN32
// The temporary file an interrupt removes; null when there is none.
std::atomic<const wchar_t*> gPendingTemporary{nullptr};

// Windows runs this on a thread of its own, beside the one that writes, hence the atomic pointer.
BOOL WINAPI removePendingOnInterrupt(DWORD) {
  const wchar_t* pending = gPendingTemporary.load();
  // The file is open with FILE_SHARE_DELETE: it goes when its handle closes.
  if (pending != nullptr) DeleteFileW(pending);
  return FALSE;  // the default handler ends the process
}
#else
// Borrows the characters of a FileReplacement's temporary_, so that string must not change while
// it is published. begin withdraws the pointer before it tries another name, commit and discard
// before they clear the string. There is one slot for the whole process: a second replacement
// begun meanwhile takes it over.
std::atomic<const char*> gPendingTemporary{nullptr};
// An atomic built on a lock could deadlock when the signal arrives while the lock is held.
static_assert(std::atomic<const char*>::is_always_lock_free, "read from a signal handler");

// Signals that end the process by default and can be caught.
constexpr int kCleanupSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGXFSZ};

// Installed with SA_RESETHAND | SA_NODEFER: raising the signal again ends
// the program as the signal would have.
extern "C" void removePendingOnSignal(int signal) {
  const char* pending = gPendingTemporary.load();
  // unlink is among the calls allowed in a signal handler; freeing memory or using stdio is not.
  if (pending != nullptr) unlink(pending);
  raise(signal);
}
#endif

}  // namespace

#ifdef _WIN32

bool FileReplacement::begin(const std::string& target) {
  // Drops an unfinished earlier replacement while its temporary name is still known.
  discard();
  target_ = target;
  error_ = 0;
  static const unsigned long pid = GetCurrentProcessId();
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temporary_ = temporaryName(target, pid, attempt);
    wideTemporary_ = widePath(temporary_);
    // Published before the file is created, so that an interrupt right after creation finds the
    // name.
    gPendingTemporary.store(wideTemporary_.c_str());
    // CREATE_NEW fails on a name that exists instead of opening it. FILE_SHARE_DELETE lets the
    // interrupt handler delete the file while this handle is open.
    HANDLE handle = CreateFileW(wideTemporary_.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      handle_ = handle;
      return true;
    }
    error_ = lastSystemError();
    gPendingTemporary.store(nullptr);
    // Only a taken name is worth another attempt; a missing folder or a refused access would fail
    // the same way each time.
    if (error_ != ERROR_FILE_EXISTS && error_ != ERROR_ALREADY_EXISTS) break;
  }
  temporary_.clear();
  return false;
}

bool FileReplacement::write(const std::uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    // WriteFile takes a 32-bit count, so large data goes in pieces of at most 1 GiB: 2.5 GiB takes
    // at least three calls.
    const DWORD chunk = count > 0x40000000 ? 0x40000000 : static_cast<DWORD>(count);
    DWORD written = 0;
    if (WriteFile(static_cast<HANDLE>(handle_), bytes, chunk, &written, nullptr) == 0) {
      error_ = lastSystemError();
      return false;
    }
    bytes += written;
    count -= written;
  }
  return true;
}

bool FileReplacement::close() {
  // Nothing open counts as success, so commit and discard may call this after an earlier close.
  if (handle_ == nullptr) return true;
  const bool closed = CloseHandle(static_cast<HANDLE>(handle_)) != 0;
  if (!closed) error_ = lastSystemError();
  // Cleared even when closing failed, so the handle is never closed twice.
  handle_ = nullptr;
  return closed;
}

bool FileReplacement::commit() {
  if (temporary_.empty()) return false;
  // Closing comes first, so that an error reported only then prevents the replacement.
  if (!close() || MoveFileExW(wideTemporary_.c_str(), widePath(target_).c_str(),
                              MOVEFILE_REPLACE_EXISTING) == 0) {
    if (error_ == 0) error_ = lastSystemError();
    discard();
    return false;
  }
  // Withdrawn only after the move: until then an interrupt still has a file to remove.
  gPendingTemporary.store(nullptr);
  temporary_.clear();
  return true;
}

void FileReplacement::discard() {
  if (temporary_.empty()) return;
  // close may record an error of its own; the one that led here is put back at the end.
  const int kept = error_;
  close();
  DeleteFileW(wideTemporary_.c_str());
  gPendingTemporary.store(nullptr);
  temporary_.clear();
  error_ = kept;
}

void removeTemporaryFileOnInterrupt() { SetConsoleCtrlHandler(removePendingOnInterrupt, TRUE); }

#else

bool FileReplacement::begin(const std::string& target) {
  discard();
  target_ = target;
  error_ = 0;
  static const unsigned long pid = static_cast<unsigned long>(getpid());
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temporary_ = temporaryName(target, pid, attempt);
    // Published before the file exists: no moment has a file an interrupt
    // would leave behind. The name holds our pid, so no one else makes it.
    gPendingTemporary.store(temporary_.c_str());
    // O_EXCL makes a taken name fail with EEXIST, even if it is a link, so nothing existing is
    // opened or emptied. The umask narrows the 0666.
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
    // The leading :: picks the system call over this method. It may take fewer bytes than asked:
    // if 4 of 10 are written, the loop goes on with the other 6.
    const ssize_t written = ::write(fd_, bytes, count);
    if (written < 0) {
      // A signal came before any byte was written, so the same bytes are tried again.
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
  // Forgotten even after a failed close, because the number may already belong to another file.
  fd_ = -1;
  return closed;
}

bool FileReplacement::commit() {
  if (temporary_.empty()) return false;
  // rename swaps the name in one step: whoever opens the target gets the old file or the complete
  // new one.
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
  // Marks the descriptor as closed, so that a later close does nothing.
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
    // A signal that is ignored, as SIGHUP is under nohup, stays ignored; a handler would let it
    // end the program.
    if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN) {
      sigaction(signal, &action, nullptr);
    }
  }
}

#endif
