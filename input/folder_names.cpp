#include "input/folder_names.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/folder.h"

namespace {

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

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
  for (const char* word : kFixed) {
    if (equalsIgnoringCase(name, length, word)) return true;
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
    for (char& c : folder) c = c == '\\' ? '/' : c;
    while (!last.empty() && (last.back() == '.' || last.back() == ' ')) last.pop_back();
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::string key = folder.empty() ? last : folder + '/' + last;
  for (char& c : key) c = asciiLower(c);
  return key;
}

std::string FolderNames::folderFor(const std::string& parent, const std::string& stem) {
  int& next = nextSuffix_[key(parent, stem)];  // 0: the stem itself is still to be tried
  for (;; next = next == 0 ? 2 : next + 1) {
    const std::string name = next == 0 ? stem : stem + "-" + std::to_string(next);
    const std::string folder = joinPath(parent, name);
    if (!taken_.insert(key(parent, name)).second) continue;
    if (standsOtherThanFolder_(folder)) continue;
    next = next == 0 ? 2 : next + 1;
    return folder;
  }
}
