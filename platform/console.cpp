#include "platform/console.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#define D88CUT_ISATTY(fd) _isatty(fd)
#define D88CUT_FILENO(stream) _fileno(stream)
#else
#include <unistd.h>
#define D88CUT_ISATTY(fd) isatty(fd)
#define D88CUT_FILENO(stream) fileno(stream)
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

}  // namespace

bool localeUsesUtf8(const char* lcAll, const char* lcCtype, const char* lang) {
  const char* locale = isSet(lcAll) ? lcAll : isSet(lcCtype) ? lcCtype : isSet(lang) ? lang : "";
  return containsIgnoringCase(locale, "utf-8") || containsIgnoringCase(locale, "utf8");
}

bool isUtf8Terminal(std::FILE* stream) {
  return D88CUT_ISATTY(D88CUT_FILENO(stream)) != 0 &&
         localeUsesUtf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
}

void writeJapanese(std::FILE* stream, const char* shiftJis, const char* utf8) {
  std::fputs(isUtf8Terminal(stream) ? utf8 : shiftJis, stream);
}
