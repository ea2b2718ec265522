/*
 * Writes a temporary file beside the target with the Win32 file calls and moves it over the target
 * on commit. A non-empty temporary_ marks a file in progress, from a successful begin to commit or
 * discard. For that time gPendingTemporary points into wideTemporary_, so that string must not
 * change until the pointer is null again. It is one pointer for the whole process, so it covers
 * one file in progress at a time.
 */
#include <windows.h>

#include <atomic>

#include "platform/file_replace.h"
#include "platform/file_replace_name.h"
#include "platform/system_error.h"
#include "platform/wide_path.h"

namespace {

constexpr int kNameAttempts = 100;

// The length of target's folder part, up to and with its last separator;
// 0 for a name in the working folder.
std::size_t folderLength(const std::string& target) {
  // A colon ends the folder part too: "C:name" gives 2, and the temporary file becomes
  // "C:.name.tmp-PID", in the same folder as the target.
  const std::size_t slash = target.find_last_of("/\\:");
  return slash == std::string::npos ? 0 : slash + 1;
}

// The temporary file an interrupt removes; null when there is none.
std::atomic<const wchar_t*> gPendingTemporary{nullptr};

// Windows runs this on a thread of its own while the writing goes on, hence the atomic pointer.
BOOL WINAPI removePendingOnInterrupt(DWORD) {
  const wchar_t* pending = gPendingTemporary.load();
  // The file is open with FILE_SHARE_DELETE: it goes when its handle closes.
  if (pending != nullptr) DeleteFileW(pending);
  return FALSE;  // the default handler ends the process
}

}  // namespace

bool FileReplacement::begin(const std::string& target) {
  discard();
  target_ = target;
  error_ = 0;
  static const unsigned long pid = GetCurrentProcessId();
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temporary_ = temporaryName(target, folderLength(target), pid, attempt);
    wideTemporary_ = widePath(temporary_);
    gPendingTemporary.store(wideTemporary_.c_str());
    HANDLE handle = CreateFileW(wideTemporary_.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      handle_ = handle;
      return true;
    }
    error_ = lastSystemError();
    gPendingTemporary.store(nullptr);
    if (error_ != ERROR_FILE_EXISTS && error_ != ERROR_ALREADY_EXISTS) break;
  }
  temporary_.clear();
  return false;
}

bool FileReplacement::write(const std::uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    // WriteFile takes a 32-bit count, so larger data goes in pieces of at most 1 GiB: 2.5 GiB is
    // asked for as 1, 1 and 0.5.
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
  if (handle_ == nullptr) return true;
  const bool closed = CloseHandle(static_cast<HANDLE>(handle_)) != 0;
  if (!closed) error_ = lastSystemError();
  handle_ = nullptr;
  return closed;
}

bool FileReplacement::commit(bool overwrite) {
  existed_ = false;
  if (temporary_.empty()) return false;
  // A failed close skips the move, so a file that may be incomplete does not replace the target.
  // Without the flag the move itself refuses a taken name.
  if (!close() || MoveFileExW(wideTemporary_.c_str(), widePath(target_).c_str(),
                              overwrite ? MOVEFILE_REPLACE_EXISTING : 0) == 0) {
    if (error_ == 0) error_ = whyNotReplaced(lastSystemError(), target_);
    existed_ = !overwrite && (error_ == ERROR_ALREADY_EXISTS || error_ == ERROR_FILE_EXISTS);
    discard();
    return false;
  }
  gPendingTemporary.store(nullptr);
  temporary_.clear();
  return true;
}

void FileReplacement::discard() {
  if (temporary_.empty()) return;
  // close may store a code of its own; the caller needs the one of the failure that led here.
  const int kept = error_;
  close();
  DeleteFileW(wideTemporary_.c_str());
  gPendingTemporary.store(nullptr);
  temporary_.clear();
  error_ = kept;
}

void removeTemporaryFileOnInterrupt() { SetConsoleCtrlHandler(removePendingOnInterrupt, TRUE); }

bool processRuns(unsigned long pid) {
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  // No such process; any other refusal is a process that runs.
  if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  // An ended process can still be opened while a handle to it is held, so its exit code decides.
  // If that cannot be read, it counts as running.
  const bool ended = GetExitCodeProcess(process, &code) != 0 && code != STILL_ACTIVE;
  CloseHandle(process);
  return !ended;
}

void removeStaleFile(const std::string& path) {
  const std::wstring wide = widePath(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  // For a link these are the attributes of the link itself, so it is left alone.
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    return;
  }
  DeleteFileW(wide.c_str());
}
