/*
 * Finds the system handle under a stdio stream, asks whether it is a console, and writes text
 * there as UTF-16. The stdio buffer and the console handle are two ways to one window, so the
 * buffer is flushed before the handle is used. A false result sends the caller back to writing
 * bytes.
 */
#include <io.h>
#include <windows.h>

#include <string>

#include "platform/console_form.h"
#include "platform/wide_path.h"

namespace {

HANDLE consoleHandle(std::FILE* stream) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

}  // namespace

bool isConsole(std::FILE* stream) {
  DWORD mode = 0;
  const HANDLE handle = consoleHandle(stream);
  // GetConsoleMode fails for files, pipes and NUL, which is what tells them from a console.
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

StreamFacts platformStreamFacts(std::FILE* stream) {
  StreamFacts facts;
  facts.console = isConsole(stream);
  facts.codePage = facts.console ? GetConsoleOutputCP() : 0;
  return facts;
}

bool writeConsoleText(std::FILE* stream, const std::string& utf8) {
  const std::wstring text = wideText(utf8);
  // An empty conversion counts as not written, even for empty input.
  if (text.empty()) return false;
  std::fflush(stream);  // what stdio holds comes first
  const HANDLE handle = consoleHandle(stream);
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t left = text.size() - at;
    // Long text goes in pieces of at most 8192 units: 20000 go as 8192, 8192 and 3616.
    const DWORD chunk = left > 8192 ? 8192 : static_cast<DWORD>(left);
    DWORD written = 0;
    // Zero units written also counts as failure, since the loop would never advance.
    if (WriteConsoleW(handle, text.data() + at, chunk, &written, nullptr) == 0 || written == 0) {
      return false;
    }
    at += written;
  }
  return true;
}
