#include <sys/stat.h>

#include <cerrno>

#include "platform/folder.h"

int ensureFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0777) == 0) return 0;
  if (errno != EEXIST) return errno;
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return errno;
  return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

std::string joinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}
