/*
 * Chooses the encoding of text for the user and writes it. factsOf joins what the platform, the
 * locale variables and the user's choice say of a stream, and chooseMessageEncoding ranks these
 * facts. writeJapanese picks one of two ready forms of a message by that rank, while writeText and
 * printText ask just whether the stream is a console. The user's choice is one flag for all
 * streams, so it must be set before the output it is to affect.
 */
#include "platform/console.h"

#include <cctype>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/console_form.h"

namespace {

// Lowers the case of text but not of word, so word must be given in lower case.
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

bool gUtf8Chosen = false;

bool isSet(const char* value) { return value != nullptr && value[0] != '\0'; }

bool environmentUsesUtf8() {
  return localeUsesUtf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
}

// What the platform's form tells of the stream, with what the environment
// and the user chose.
StreamFacts factsOf(std::FILE* stream) {
  StreamFacts facts = platformStreamFacts(stream);
  facts.utf8Locale = environmentUsesUtf8();
  facts.utf8Chosen = gUtf8Chosen;
  return facts;
}

}  // namespace

void chooseUtf8Output(bool utf8) { gUtf8Chosen = utf8; }

bool localeUsesUtf8(const char* lcAll, const char* lcCtype, const char* lang) {
  // The first variable that is set and not empty decides alone: LC_ALL=C with LANG=ja_JP.UTF-8 is
  // not UTF-8.
  const char* locale = isSet(lcAll) ? lcAll : isSet(lcCtype) ? lcCtype : isSet(lang) ? lang : "";
  return containsIgnoringCase(locale, "utf-8") || containsIgnoringCase(locale, "utf8");
}

bool isUtf8Terminal(std::FILE* stream) {
  // Asks for the encoding, not the kind of stream: also true for a console, and for a file once
  // UTF-8 was chosen.
  return chooseMessageEncoding(factsOf(stream)) != MessageEncoding::kShiftJis;
}

MessageEncoding chooseMessageEncoding(const StreamFacts& facts) {
  if (facts.console) return MessageEncoding::kConsoleText;
  // The locale counts for terminals alone: a file or pipe gets Shift_JIS even under a UTF-8
  // locale, unless the user chose UTF-8.
  if ((facts.terminal && facts.utf8Locale) || facts.utf8Chosen) return MessageEncoding::kUtf8;
  return MessageEncoding::kShiftJis;
}

void writeJapanese(std::FILE* stream, const char* shiftJis, const char* utf8) {
  switch (chooseMessageEncoding(factsOf(stream))) {
    case MessageEncoding::kConsoleText:
      if (!writeConsoleText(stream, std::string(utf8))) std::fputs(shiftJis, stream);
      break;
    case MessageEncoding::kUtf8:
      std::fputs(utf8, stream);
      break;
    case MessageEncoding::kShiftJis:
      std::fputs(shiftJis, stream);
      break;
  }
}

void writeText(std::FILE* stream, const char* utf8, std::size_t size) {
  if (size == 0) return;
  // When the console write fails, the bytes go out through fwrite below.
  if (isConsole(stream) && writeConsoleText(stream, std::string(utf8, size))) return;
  std::fwrite(utf8, 1, size, stream);
}

// A C variadic on purpose: it stands in for fprintf, and the format
// attribute in the header checks every call as fprintf's.
void printText(std::FILE* stream, const char* format, ...) {  // NOLINT(cert-dcl50-cpp)
  std::va_list arguments;
  va_start(arguments, format);
  if (!isConsole(stream)) {
    std::vfprintf(stream, format, arguments);
    va_end(arguments);
    return;
  }
  // The first vsnprintf uses up its argument list, so a second pass needs a copy made beforehand.
  std::va_list again;
  va_copy(again, arguments);
  char line[512];
  const int length = std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  if (length < 0) {
    va_end(again);
    return;
  }
  std::string text(static_cast<std::size_t>(length), '\0');
  // length leaves out the terminator: 511 characters fit in line, while 512 were cut and are
  // formatted again at full size.
  if (static_cast<std::size_t>(length) < sizeof line) {
    text.assign(line, static_cast<std::size_t>(length));
  } else {
    std::vsnprintf(text.data(), text.size() + 1, format, again);
  }
  va_end(again);
  writeText(stream, text.data(), text.size());
}
