#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/unnamed_file.h"

int openUnnamedFile(const std::string& /*folder*/) { return -1; }

int linkUnnamedFile(int /*fd*/, const std::string& /*name*/) { return ENOTSUP; }

int renameNoReplace(const std::string& from, const std::string& to) {
  // A second name, which link never puts over an entry; then the first goes.
  if (link(from.c_str(), to.c_str()) == 0) {
    unlink(from.c_str());
    return 0;
  }
  if (errno == EEXIST) return EEXIST;
  // A file system without links: look, then rename.
  struct stat info {};
  if (lstat(to.c_str(), &info) == 0) return EEXIST;
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}
