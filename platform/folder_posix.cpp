/*
 * Makes, checks and names folders through POSIX calls, with failures given as errno values.
 * ensureFolder and checkFolder both leave an existing path to folderState, so the same obstacle
 * gives the same code from either. joinPath and lastPathPart work on the text alone and never look
 * at the disk.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/folder.h"

namespace {

// 0 iff path is a folder (a link to one only when followLink); else why not.
int folderState(const std::string& path, bool followLink) {
  struct stat info {};
  const int looked = followLink ? stat(path.c_str(), &info) : lstat(path.c_str(), &info);
  if (looked != 0) return errno;
  // Only lstat can report a link here, since stat has already followed it.
  if (S_ISLNK(info.st_mode)) return kFolderIsLink;
  return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

}  // namespace

int ensureFolder(const std::string& path, bool followLink) {
  // Trying mkdir first, not looking first, means a folder made by another process in between still
  // ends as EEXIST and counts as success.
  if (mkdir(path.c_str(), 0777) == 0) return 0;
  if (errno != EEXIST) return errno;
  return folderState(path, followLink);
}

int checkFolder(const std::string& path, bool followLink) {
  const int state = folderState(path, followLink);
  if (state != ENOENT) return state;
  // The folder path would be made in: what comes before its last part.
  std::string parent = path;
  while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
  const std::size_t slash = parent.rfind('/');
  if (slash == std::string::npos) {
    parent = ".";
  } else {
    // "out/x/" was trimmed to "out/x", whose slash at 3 leaves "out"; "/x" has its slash at 0 and
    // keeps "/".
    parent.resize(slash == 0 ? 1 : slash);
  }
  struct stat info {};
  if (stat(parent.c_str(), &info) != 0) return errno;
  if (!S_ISDIR(info.st_mode)) return ENOTDIR;
  return access(parent.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

bool standsOtherThanFolder(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::string joinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string lastPathPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
