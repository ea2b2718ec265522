/*
 * Converts text in two calls: the first asks Windows for the size, the second fills a buffer of
 * that size. widePath builds on wideText and leaves short paths alone; a long one goes through
 * GetFullPathNameW first, because Windows no longer resolves "." and ".." once the prefix is
 * there.
 */
#include <windows.h>

#include "platform/wide_path.h"

std::wstring wideText(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                       static_cast<int>(utf8.size()), nullptr, 0);
  if (size <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                      &wide[0], size);
  return wide;
}

std::string utf8Text(const wchar_t* wide, std::size_t length) {
  if (length == 0) return std::string();
  const int count = static_cast<int>(length);
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, count, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::string();
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, count, &text[0], size, nullptr, nullptr);
  return text;
}

std::wstring widePath(const std::string& utf8) {
  const std::wstring wide = wideText(utf8);
  // MAX_PATH is 260, so up to 247 characters pass unchanged.
  if (wide.size() < MAX_PATH - 12) return wide;
  const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return wide;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), size, &full[0], nullptr);
  // A value not below the buffer size is a size still needed, not a length, as when the working
  // folder changed between the calls.
  if (length == 0 || length >= size) return wide;
  // Drops the terminating null that the first call's size counted.
  full.resize(length);
  return extendedLengthPath(full);
}
