/*
 * Copies a path character by character, with utf8CharacterLength deciding what is a whole
 * character and what must be escaped.
 */
#include "common/shown_path.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "common/utf8.h"

namespace {

bool isPlainAscii(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x20 && byte < 0x7F;
}

void appendEscaped(std::string& shown, std::uint8_t byte) {
  // Room for the backslash, the x, two hex digits and the closing '\0'.
  char escape[5];
  std::snprintf(escape, sizeof escape, "\\x%02X", byte);
  shown += escape;
}

}  // namespace

std::size_t appendShownCharacter(const std::string& path, std::size_t at, std::string& shown) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(path.data()) + at;
  const std::size_t length = utf8CharacterLength(bytes, path.size() - at);
  const bool control = length == 0 || (length == 1 && !isPlainAscii(path[at])) ||
                       (length == 2 && bytes[0] == 0xC2 && bytes[1] < 0xA0);
  if (!control) {
    shown.append(path, at, length);
    return length;
  }
  // A byte that starts no character still counts as one taken, or the loop in shownPath would
  // never end. Decoding then resumes at the following byte.
  const std::size_t taken = length == 0 ? 1 : length;
  for (std::size_t i = 0; i < taken; ++i) appendEscaped(shown, bytes[i]);
  return taken;
}

std::string shownPath(const std::string& path) {
  if (std::all_of(path.begin(), path.end(), isPlainAscii)) return path;
  std::string shown;
  for (std::size_t at = 0; at < path.size();) at += appendShownCharacter(path, at, shown);
  return shown;
}
