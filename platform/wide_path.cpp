/*
 * Sorts a path by its first characters into already prefixed, drive, share or not full, and
 * rewrites only the drive and share forms.
 */
#include "platform/wide_path.h"

#include <algorithm>

namespace {

bool isSlash(wchar_t c) { return c == L'\\' || c == L'/'; }

bool isDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

}  // namespace

std::wstring extendedLengthPath(const std::wstring& path) {
  const bool prefixed = path.size() >= 4 && isSlash(path[0]) && isSlash(path[1]) &&
                        (path[2] == L'?' || path[2] == L'.') && isSlash(path[3]);
  if (prefixed) return path;
  std::wstring out;
  // The slash is required because "C:games" is relative to the drive's current folder.
  if (path.size() >= 3 && isDriveLetter(path[0]) && path[1] == L':' && isSlash(path[2])) {
    out = L"\\\\?\\" + path;
  } else if (path.size() >= 3 && isSlash(path[0]) && isSlash(path[1]) && !isSlash(path[2])) {
    // Both leading slashes are dropped, since the new prefix replaces them.
    out = L"\\\\?\\UNC\\" + path.substr(2);
  } else {
    return path;
  }
  std::replace(out.begin(), out.end(), L'/', L'\\');
  return out;
}
