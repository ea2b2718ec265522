/*
 * Matches names against '*' and '?' patterns, and uses this to replace patterns among the command
 * line's paths by the folder entries they stand for. expand splits each path into folder and last
 * part, lists the folder and keeps the joined names in matched_, which the resulting pointers
 * refer to.
 */
#include "common/path_arguments.h"

#include <cstring>

#include "common/messages.h"
#include "common/shown_path.h"
#include "platform/folder.h"
#include "platform/folder_walk.h"

namespace {

char foldedLetter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The length of the UTF-8 character that starts with byte c (1 for a byte
// that starts none).
std::size_t characterLength(unsigned char c) {
  if (c >= 0xF0 && c < 0xF8) return 4;
  if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
  if (c >= 0xC0) return 2;
  return 1;
}

// Compares name from at with pattern from from. Only '*' recurses, once for each place the rest
// could start; all else moves forward in the loop.
bool matchesFrom(const std::string& name, std::size_t at, const std::string& pattern,
                 std::size_t from) {
  while (from < pattern.size()) {
    const char wanted = pattern[from];
    if (wanted == '*') {
      // Each place the rest of the pattern may start.
      for (std::size_t rest = at; rest <= name.size(); ++rest) {
        if (matchesFrom(name, rest, pattern, from + 1)) return true;
      }
      return false;
    }
    if (at >= name.size()) return false;
    if (wanted == '?') {
      // A sequence cut off by the end of name takes at past name.size(), and then no pattern
      // matches.
      at += characterLength(static_cast<unsigned char>(name[at]));
      ++from;
      continue;
    }
    if (foldedLetter(wanted) != foldedLetter(name[at])) return false;
    ++at;
    ++from;
  }
  return at == name.size();
}

bool holdsPattern(const std::string& part) { return part.find_first_of("*?") != std::string::npos; }

}  // namespace

bool matchesPattern(const std::string& name, const std::string& pattern) {
  // Runs of '*' are one: each further one would only try the same places.
  std::string simple;
  for (const char c : pattern) {
    if (c != '*' || simple.empty() || simple.back() != '*') simple += c;
  }
  return matchesFrom(name, 0, simple, 0);
}

bool reportQuoteInPath(const char* path, NameRules rules) {
  if (rules != NameRules::kWindows || std::strchr(path, '"') == nullptr) return false;
  printMessage(
      "the path \"%s holds a quote: a backslash before a closing quote keeps it; leave the "
      "backslash off\n",
      shownPath(path).c_str());
  return true;
}

bool ImagePatterns::expand(std::vector<const char*>& paths, NameRules rules) {
  if (rules != NameRules::kWindows) return true;
  std::vector<const char*> expanded;
  bool allMatched = true;
  std::vector<FolderEntry> entries;
  for (const char* path : paths) {
    const std::string pattern = lastPathPart(path);
    if (!holdsPattern(pattern)) {
      expanded.push_back(path);
      continue;
    }
    const std::string folder(path, std::strlen(path) - pattern.size());
    const std::size_t before = expanded.size();
    if (listFolder(folder.empty() ? "." : folder, entries) == 0) {
      for (const FolderEntry& entry : entries) {
        if (!matchesPattern(entry.name, pattern)) continue;
        matched_.push_back(joinPath(folder, entry.name));
        // A deque's push_back leaves its existing strings where they are, so pointers handed out
        // earlier stay valid; a vector could move them.
        expanded.push_back(matched_.back().c_str());
      }
    }
    // A folder that could not be listed ends here too, with the same message as one without a
    // match.
    if (expanded.size() == before) {
      printMessage("no file matches %s\n", shownPath(path).c_str());
      allMatched = false;
    }
  }
  paths = expanded;
  return allMatched;
}
