#include "platform/console.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <string>

#include "platform/wide_path.h"
#else
#include <unistd.h>
#endif

namespace {

bool containsIgnoringCase(const char* text, const char* word) {
  const std::size_t length = std::strlen(word);
  for (; *text != '\0'; ++text) {
    std::size_t i = 0;
    while (i < length && text[i] != '\0' &&
           std::tolower(static_cast<unsigned char>(text[i])) == word[i]) {
      ++i;
    }
    if (i == length) {
      return true;
    }
  }
  return false;
}

bool isSet(const char* value) { return value != nullptr && value[0] != '\0'; }

bool environmentUsesUtf8() {
  return localeUsesUtf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
}

#ifdef _WIN32

HANDLE consoleHandle(std::FILE* stream) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

StreamFacts factsOf(std::FILE* stream) {
  StreamFacts facts;
  DWORD mode = 0;
  const HANDLE handle = consoleHandle(stream);
  facts.console = handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
  facts.codePage = facts.console ? GetConsoleOutputCP() : 0;
  facts.utf8Locale = environmentUsesUtf8();
  return facts;
}

// False when the text did not reach the console whole.
bool writeConsoleText(std::FILE* stream, const char* utf8) {
  const std::wstring text = wideText(utf8);
  if (text.empty()) return false;
  std::fflush(stream);  // what stdio holds comes first
  DWORD written = 0;
  return WriteConsoleW(consoleHandle(stream), text.data(), static_cast<DWORD>(text.size()),
                       &written, nullptr) != 0 &&
         written == static_cast<DWORD>(text.size());
}

#else

StreamFacts factsOf(std::FILE* stream) {
  StreamFacts facts;
  facts.terminal = isatty(fileno(stream)) != 0;
  facts.utf8Locale = environmentUsesUtf8();
  return facts;
}

// POSIX has no console of that kind: the caller writes the bytes instead.
bool writeConsoleText(std::FILE* /*stream*/, const char* /*utf8*/) { return false; }

#endif

}  // namespace

bool localeUsesUtf8(const char* lcAll, const char* lcCtype, const char* lang) {
  const char* locale = isSet(lcAll) ? lcAll : isSet(lcCtype) ? lcCtype : isSet(lang) ? lang : "";
  return containsIgnoringCase(locale, "utf-8") || containsIgnoringCase(locale, "utf8");
}

bool isUtf8Terminal(std::FILE* stream) {
  return chooseMessageEncoding(factsOf(stream)) == MessageEncoding::kUtf8;
}

MessageEncoding chooseMessageEncoding(const StreamFacts& facts) {
  if (facts.console) return MessageEncoding::kConsoleText;
  if (facts.terminal && facts.utf8Locale) return MessageEncoding::kUtf8;
  return MessageEncoding::kShiftJis;
}

void writeJapanese(std::FILE* stream, const char* shiftJis, const char* utf8) {
  switch (chooseMessageEncoding(factsOf(stream))) {
    case MessageEncoding::kConsoleText:
      if (!writeConsoleText(stream, utf8)) std::fputs(shiftJis, stream);
      break;
    case MessageEncoding::kUtf8:
      std::fputs(utf8, stream);
      break;
    case MessageEncoding::kShiftJis:
      std::fputs(shiftJis, stream);
      break;
  }
}
