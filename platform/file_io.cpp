#include "platform/file_io.h"

#ifdef _WIN32

#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <string>

#include "platform/wide_path.h"

std::FILE* openFile(const char* path, const char* mode) {
  const std::wstring wide = widePath(path);
  const std::wstring wideMode = wideText(mode);
  // A name that is not UTF-8 is given to the ANSI call as it is.
  if (wide.empty() != (path[0] == '\0') || wideMode.empty()) return std::fopen(path, mode);
  std::FILE* file = _wfopen(wide.c_str(), wideMode.c_str());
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

#else

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>

static_assert(sizeof(off_t) >= sizeof(std::int64_t), "file positions must be 64-bit");

std::FILE* openFile(const char* path, const char* mode) {
  std::FILE* file = std::fopen(path, mode);
  // POSIX opens a folder for reading; it is no file to read.
  struct stat status {};
  if (file != nullptr && fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
    std::fclose(file);
    errno = EISDIR;
    return nullptr;
  }
  return file;
}

bool seekFile(std::FILE* file, std::int64_t offset, int whence) {
  return fseeko(file, static_cast<off_t>(offset), whence) == 0;
}

std::int64_t tellFile(std::FILE* file) { return static_cast<std::int64_t>(ftello(file)); }

bool isRegularFile(std::FILE* file, std::int64_t& size) {
  struct stat info {};
  if (fstat(fileno(file), &info) != 0) return false;
  size = static_cast<std::int64_t>(info.st_size);
  return S_ISREG(info.st_mode);
}

#endif
