#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "platform/unnamed_file.h"

int openUnnamedFile(const std::string& folder) {
  // linkat names the file through /proc/self/fd; without /proc it cannot.
  static const bool canLink = access("/proc/self/fd", X_OK) == 0;
  if (!canLink) return -1;
  return open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

int linkUnnamedFile(int fd, const std::string& name) {
  // Naming the descriptor itself skips a lookup through /proc; kernels
  // before 6.10 allow that only to a privileged runner (ENOENT otherwise).
  static bool byDescriptor = true;
  if (byDescriptor) {
    if (linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    if (errno != ENOENT && errno != EPERM && errno != EINVAL) return errno;
    byDescriptor = false;
  }
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

int renameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the flag: a second name, then the first one goes.
  if (link(from.c_str(), to.c_str()) != 0) return errno;
  unlink(from.c_str());
  return 0;
}
