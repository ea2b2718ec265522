#include <windows.h>

#include "platform/folder.h"
#include "platform/wide_path.h"

int ensureFolder(const std::string& path) {
  const std::wstring wide = widePath(path);
  if (CreateDirectoryW(wide.c_str(), nullptr) != 0) return 0;
  const DWORD error = GetLastError();
  if (error != ERROR_ALREADY_EXISTS) return static_cast<int>(error);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return static_cast<int>(GetLastError());
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 0 : ERROR_DIRECTORY;
}

std::string joinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  const char last = folder.back();
  // "/" as on POSIX, which Windows takes as well: the messages that name an
  // output are the same bytes on every platform.
  return last == '/' || last == '\\' || last == ':' ? folder + name : folder + "/" + name;
}
