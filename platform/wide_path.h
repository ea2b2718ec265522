// Windows only: a UTF-8 path as the UTF-16 text the wide Win32 calls take.
#ifndef D88CUT_PLATFORM_WIDE_PATH_H
#define D88CUT_PLATFORM_WIDE_PATH_H

#ifdef _WIN32
#include <windows.h>

#include <string>

// An empty result for text that is not valid UTF-8.
inline std::wstring widePath(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                       static_cast<int>(utf8.size()), nullptr, 0);
  if (size <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                      wide.data(), size);
  return wide;
}
#endif

#endif
