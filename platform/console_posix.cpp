#include <unistd.h>

#include <string>

#include "platform/console_form.h"

StreamFacts platformStreamFacts(std::FILE* stream) {
  StreamFacts facts;
  facts.terminal = isatty(fileno(stream)) != 0;
  return facts;
}

// POSIX has no console of that kind: the caller writes the bytes instead.
bool isConsole(std::FILE* /*stream*/) { return false; }
bool writeConsoleText(std::FILE* /*stream*/, const std::string& /*utf8*/) { return false; }
