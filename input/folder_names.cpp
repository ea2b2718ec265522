#include "input/folder_names.h"

#include <algorithm>
#include <cstring>

#include "platform/folder.h"

namespace {

std::string asciiLower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return text;
}

}  // namespace

std::string imageStem(const std::string& path) {
  std::string name = lastPathPart(path);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  if (name.find_first_not_of('.') == std::string::npos) return "image";
  return name;
}

std::string folderNameOf(const std::string& memberName) {
  const std::size_t slash = memberName.find_last_of("/\\");
  std::string name = slash == std::string::npos ? memberName : memberName.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  for (char& c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || std::strchr("\\/:*?\"<>|", c) != nullptr) c = '_';
  }
  if (name.empty() || name == "." || name == "..") name = "_";
  return name;
}

std::string FolderNames::folderFor(const std::string& parent, const std::string& stem) {
  std::string folder = joinPath(parent, stem);
  for (int n = 2; taken_.count(asciiLower(folder)) != 0; ++n) {
    folder = joinPath(parent, stem + "-" + std::to_string(n));
  }
  taken_.insert(asciiLower(folder));
  return folder;
}
