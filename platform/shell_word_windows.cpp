#include <string>

#include "platform/shell_word.h"

std::string shellWord(const std::string& word) {
  // What splits a word or is an operator to cmd outside quotes.
  if (!word.empty() && word.find_first_of(" \t&|<>^()%!,;=") == std::string::npos) return word;
  return "\"" + word + "\"";
}

std::string byteExactShellWord(const std::string& word) { return shellWord(word); }
