/*
 * Words Windows failures for a user by bringing each kind to a system code first: fileErrorText
 * maps errno values to such codes, whyNotReplaced narrows a bare access denial, and
 * systemErrorText turns the code into UTF-8 text. Take a code with lastSystemError directly after
 * the failing call, because later calls can overwrite the thread's value.
 */
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "platform/system_error.h"
#include "platform/wide_path.h"

int lastSystemError() { return static_cast<int>(GetLastError()); }

std::string systemErrorText(int code) {
  switch (code) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return "it is open in another program";
    case ERROR_FILE_READ_ONLY:
      return "it is read-only";
    case kFolderUnderNameError:
      return "it is a folder";
    default:
      break;
  }
  wchar_t text[512];
  DWORD length =
      FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     static_cast<DWORD>(code), 0, text, sizeof text / sizeof text[0], nullptr);
  while (length > 0 && (text[length - 1] == L'\r' || text[length - 1] == L'\n' ||
                        text[length - 1] == L'.' || text[length - 1] == L' ')) {
    --length;
  }
  // Either the system gave no message for the code or trimming left nothing, so the number is all
  // there is to show.
  if (length == 0) return "error " + std::to_string(code);
  return utf8Text(text, length);
}

std::string fileErrorText(int errnoValue) {
  // The system's code each errno value of the file calls stands for.
  static constexpr struct {
    int errnoValue;
    int code;
  } kCodes[] = {
      {ENOENT, ERROR_FILE_NOT_FOUND},
      {ENOTDIR, ERROR_PATH_NOT_FOUND},
      {EACCES, ERROR_ACCESS_DENIED},
      {ETXTBSY, ERROR_SHARING_VIOLATION},
      {EISDIR, kFolderUnderNameError},
      {ENOSPC, ERROR_DISK_FULL},
      {EROFS, ERROR_WRITE_PROTECT},
      {EIO, ERROR_IO_DEVICE},
      {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
      {EINVAL, ERROR_INVALID_NAME},
      {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
      {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
      {EPIPE, ERROR_NO_DATA},
  };
  for (const auto& entry : kCodes) {
    if (entry.errnoValue == errnoValue) return systemErrorText(entry.code);
  }
  return std::strerror(errnoValue);
}

int whyNotReplaced(int code, const std::string& path) {
  if (code != ERROR_ACCESS_DENIED) return code;
  const DWORD attributes = GetFileAttributesW(widePath(path).c_str());
  // A failed lookup here is not reported itself; the caller keeps the original denial.
  if (attributes == INVALID_FILE_ATTRIBUTES) return code;
  // Tested before the read-only attribute, which a folder can carry as well.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return kFolderUnderNameError;
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return ERROR_FILE_READ_ONLY;
  // Windows denies replacing a file that another program holds open
  // without sharing its deletion: opening it for deletion tells.
  const HANDLE probe = CreateFileW(widePath(path).c_str(), DELETE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // The file opened for deletion, so no sharing conflict explains the denial and the original code
  // stands. Closing the handle deletes nothing.
  if (probe != INVALID_HANDLE_VALUE) {
    CloseHandle(probe);
    return code;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION ? ERROR_SHARING_VIOLATION : code;
}
