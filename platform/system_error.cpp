/*
 * Turns the last failed system call into a code and that code into text, with the branch chosen at
 * compile time. Take the code right after the failure, since a later call may overwrite it.
 */
#include "platform/system_error.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#endif

#ifdef _WIN32

int lastSystemError() { return static_cast<int>(GetLastError()); }

std::string systemErrorText(int code) {
  char text[512];
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                static_cast<DWORD>(code), 0, text, sizeof text, nullptr);
  // Trimmed so that the text can stand inside a longer message.
  while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' ||
                        text[length - 1] == '.' || text[length - 1] == ' ')) {
    --length;
  }
  if (length == 0) return "error " + std::to_string(code);
  return std::string(text, length);
}

#else

int lastSystemError() { return errno; }

std::string systemErrorText(int code) { return std::strerror(code); }

#endif
