#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <string>

#include "platform/file_io.h"
#include "platform/wide_path.h"

std::FILE* openFile(const char* path, const char* mode) {
  const std::wstring wide = widePath(path);
  const std::wstring wideMode = wideText(mode);
  // A name that is not UTF-8 is given to the ANSI call as it is.
  if (wide.empty() != (path[0] == '\0') || wideMode.empty()) return std::fopen(path, mode);
  std::FILE* file = _wfopen(wide.c_str(), wideMode.c_str());
  // Another program holds the file (a sharing or lock violation, which the
  // C library also calls EACCES): ETXTBSY, the one errno value for a busy
  // file, so that fileErrorText can say so.
  if (file == nullptr && errno == EACCES &&
      (_doserrno == ERROR_SHARING_VIOLATION || _doserrno == ERROR_LOCK_VIOLATION)) {
    errno = ETXTBSY;
    return nullptr;
  }
  // Windows refuses a folder with EACCES; say what it is, as POSIX does.
  const DWORD attributes = file == nullptr ? GetFileAttributesW(wide.c_str()) : 0;
  if (file == nullptr && attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    errno = EISDIR;
  }
  return file;
}

bool seekFile(std::FILE* file, std::int64_t offset, int whence) {
  return _fseeki64(file, offset, whence) == 0;
}

std::int64_t tellFile(std::FILE* file) { return _ftelli64(file); }

bool isRegularFile(std::FILE* file, std::int64_t& size) {
  struct _stat64 info {};
  if (_fstat64(_fileno(file), &info) != 0) return false;
  size = info.st_size;
  return (info.st_mode & _S_IFMT) == _S_IFREG;
}
