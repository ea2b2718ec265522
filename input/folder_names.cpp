#include "input/folder_names.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "platform/folder.h"

namespace {

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The lower-case twin of a capital letter as Windows folds names (the
// Latin-1, Greek, Cyrillic and full-width capitals beside ASCII's); others
// unchanged.
char32_t windowsLower(char32_t c) {
  if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
      (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) || (c >= 0x410 && c <= 0x42F) ||
      (c >= 0xFF21 && c <= 0xFF3A)) {
    return c + 0x20;
  }
  return c >= 0x400 && c <= 0x40F ? c + 0x50 : c;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// text with each letter as Windows folds it; bytes that are no two- or
// three-byte UTF-8 sequence stay as they are.
std::string windowsFolded(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = [&text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const auto follows = [&](std::size_t at) {
      return at < text.size() && (byte(at) & 0xC0) == 0x80;
    };
    char32_t c = byte(i);
    std::size_t length = 1;
    if ((c & 0xE0) == 0xC0 && follows(i + 1)) {
      c = ((c & 0x1F) << 6) | (byte(i + 1) & 0x3F);
      length = 2;
    } else if ((c & 0xF0) == 0xE0 && follows(i + 1) && follows(i + 2)) {
      c = ((c & 0x0F) << 12) | ((byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F);
      length = 3;
    }
    const char32_t lower = windowsLower(c);
    if (lower == c) {
      out.append(text, i, length);
    } else {
      appendUtf8(out, lower);
    }
    i += length;
  }
  return out;
}

bool equalsIgnoringCase(const std::string& text, std::size_t length, const char* word) {
  if (length != std::strlen(word)) return false;
  for (std::size_t i = 0; i < length; ++i) {
    if (asciiLower(text[i]) != asciiLower(word[i])) return false;
  }
  return true;
}

// Whether the first `length` bytes of name are a name Windows keeps for a
// device (COM and LPT also with the superscript digits it takes).
bool isDeviceName(const std::string& name, std::size_t length) {
  static const char* const kFixed[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  if (std::any_of(std::begin(kFixed), std::end(kFixed),
                  [&](const char* word) { return equalsIgnoringCase(name, length, word); })) {
    return true;
  }
  if (length < 4 || !(equalsIgnoringCase(name, 3, "COM") || equalsIgnoringCase(name, 3, "LPT"))) {
    return false;
  }
  const std::string number = name.substr(3, length - 3);
  return (number.size() == 1 && number[0] >= '1' && number[0] <= '9') || number == "\xC2\xB9" ||
         number == "\xC2\xB2" || number == "\xC2\xB3";
}

// Makes name one that Windows keeps as it is and takes for no device.
void applyWindowsRules(std::string& name) {
  while (!name.empty() && name.back() == ' ') name.pop_back();
  for (std::size_t end = name.size(); end > 0 && name[end - 1] == '.'; --end) name[end - 1] = '_';
  // Windows reads a device name up to the first dot, trailing spaces ignored.
  std::size_t base = std::min(name.find('.'), name.size());
  while (base > 0 && name[base - 1] == ' ') --base;
  if (isDeviceName(name, base)) name.insert(base, "_");
}

}  // namespace

std::string imageStem(const std::string& name, NameRules rules) {
  const std::size_t slash = name.find_last_of("/\\");
  std::string stem = slash == std::string::npos ? name : name.substr(slash + 1);
  const std::size_t dot = stem.rfind('.');
  if (dot != std::string::npos && dot > 0) stem.erase(dot);
  for (char& c : stem) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || std::strchr("\\/:*?\"<>|", c) != nullptr) c = '_';
  }
  if (stem.find_first_not_of('.') == std::string::npos) return "image";
  if (rules == NameRules::kWindows) applyWindowsRules(stem);
  return stem.empty() ? "image" : stem;
}

FolderNames::FolderNames(NameRules rules) : FolderNames(rules, standsOtherThanFolder) {}

FolderNames::FolderNames(NameRules rules, StandsOtherThanFolder standsOtherThanFolder)
    : rules_(rules), standsOtherThanFolder_(std::move(standsOtherThanFolder)) {}

std::string FolderNames::key(const std::string& parent, const std::string& name) const {
  std::string folder = parent;
  std::string last = name;
  if (rules_ == NameRules::kWindows) {
    std::replace(folder.begin(), folder.end(), '\\', '/');
    while (!last.empty() && (last.back() == '.' || last.back() == ' ')) last.pop_back();
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::string key = folder.empty() ? last : folder + '/' + last;
  if (rules_ == NameRules::kWindows) return windowsFolded(key);
  std::transform(key.begin(), key.end(), key.begin(), asciiLower);
  return key;
}

std::string FolderNames::folderFor(const std::string& parent, const std::string& stem) {
  int& next = nextSuffix_[key(parent, stem)];  // 0: the stem itself is still to be tried
  for (;; next = next == 0 ? 2 : next + 1) {
    const std::string name = next == 0 ? stem : stem + "-" + std::to_string(next);
    std::string folder = joinPath(parent, name);
    if (!taken_.insert(key(parent, name)).second) continue;
    if (standsOtherThanFolder_(folder)) continue;
    next = next == 0 ? 2 : next + 1;
    return folder;
  }
}
