/*
 * Wraps the stdio calls so that positions are 64-bit and a folder is refused on opening. Sizes and
 * kinds are read from the open descriptor, not from the path, so they belong to the very file in
 * use.
 */
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>

#include "platform/file_io.h"

// A build with a 32-bit off_t stops here, where seekFile would otherwise cut large offsets short.
static_assert(sizeof(off_t) >= sizeof(std::int64_t), "file positions must be 64-bit");

std::FILE* openFile(const char* path, const char* mode) {
  std::FILE* file = std::fopen(path, mode);
  // POSIX opens a folder for reading; it is no file to read.
  struct stat status {};
  if (file != nullptr && fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
    std::fclose(file);
    // Set after fclose, which may change errno itself.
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
  // Set before the kind is tested, so size is written for a pipe or device too, where the result
  // is false.
  size = static_cast<std::int64_t>(info.st_size);
  return S_ISREG(info.st_mode);
}
