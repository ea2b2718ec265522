#include "common/shown_path.h"

#include <algorithm>
#include <cstdio>

namespace {

bool isControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

}  // namespace

std::string shownPath(const std::string& path) {
  if (std::none_of(path.begin(), path.end(), isControl)) return path;
  std::string shown;
  for (const char c : path) {
    if (!isControl(c)) {
      shown += c;
      continue;
    }
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(c));
    shown += escape;
  }
  return shown;
}
