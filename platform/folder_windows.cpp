#include <windows.h>

#include <algorithm>

#include "platform/folder.h"
#include "platform/wide_path.h"

namespace {

// 0 iff the attributes are a folder's (a link to one only when followLink);
// else why not.
int folderState(DWORD attributes, bool followLink) {
  if (!followLink && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return kFolderIsLink;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 0 : ERROR_DIRECTORY;
}

}  // namespace

int ensureFolder(const std::string& path, bool followLink) {
  const std::wstring wide = widePath(path);
  if (CreateDirectoryW(wide.c_str(), nullptr) != 0) return 0;
  const DWORD error = GetLastError();
  if (error != ERROR_ALREADY_EXISTS) return static_cast<int>(error);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return static_cast<int>(GetLastError());
  return folderState(attributes, followLink);
}

int checkFolder(const std::string& path, bool followLink) {
  const DWORD attributes = GetFileAttributesW(widePath(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return folderState(attributes, followLink);
  // "Not found" of the last part alone: the folders before it exist.
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND ? 0 : static_cast<int>(error);
}

bool standsOtherThanFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(widePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && folderState(attributes, false) != 0;
}

std::string joinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  // Every separator '\\': a "\\?\" path, which long paths need, takes no
  // other, and one folder named "x/" and "x" then gives one path.
  std::string path = folder;
  std::replace(path.begin(), path.end(), '/', '\\');
  const char last = path.back();
  return last == '\\' || last == ':' ? path + name : path + "\\" + name;
}

std::string lastPathPart(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
