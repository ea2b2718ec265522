#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/write_access.h"

namespace {

// EPERM iff the entry at path is immutable or append-only, as the file
// system reports it (statx on Linux); 0 otherwise or where nothing tells.
int fixedEntry(const std::string& path) {
#if defined(__linux__) && defined(STATX_ATTR_IMMUTABLE)
  struct statx info {};
  if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &info) != 0) return 0;
  const auto fixed = static_cast<decltype(info.stx_attributes)>(STATX_ATTR_IMMUTABLE) |
                     static_cast<decltype(info.stx_attributes)>(STATX_ATTR_APPEND);
  return (info.stx_attributes & info.stx_attributes_mask & fixed) != 0 ? EPERM : 0;
#else
  (void)path;
  return 0;
#endif
}

const char* orWorkingFolder(const std::string& folder) {
  return folder.empty() ? "." : folder.c_str();
}

}  // namespace

int folderRefusesFiles(const std::string& folder) {
  const char* path = orWorkingFolder(folder);
  struct stat info {};
  if (stat(path, &info) != 0 || !S_ISDIR(info.st_mode)) return 0;
#if defined(__linux__)
  // The effective user's rights, which are the ones a write uses.
  if (faccessat(AT_FDCWD, path, W_OK | X_OK, AT_EACCESS) != 0) return errno;
#else
  if (access(path, W_OK | X_OK) != 0) return errno;
#endif
  return fixedEntry(path);
}

int entryRefusesReplacement(const std::string& folder, const std::string& path) {
  struct stat entry {};
  if (lstat(path.c_str(), &entry) != 0) return 0;
  if (S_ISDIR(entry.st_mode)) return EISDIR;
  if (const int fixed = fixedEntry(path)) return fixed;
  struct stat parent {};
  static const uid_t user = geteuid();
  // In a folder with the sticky bit only the entry's or the folder's owner
  // may replace it (and a privileged runner).
  if (user != 0 && stat(orWorkingFolder(folder), &parent) == 0 && (parent.st_mode & S_ISVTX) != 0 &&
      entry.st_uid != user && parent.st_uid != user) {
    return EPERM;
  }
  return 0;
}
