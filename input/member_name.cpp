#include <cstring>

#include "input/archive_member.h"

const char* skippedBecause(MemberKind kind) {
  return kind == MemberKind::kArchive ? "an archive inside the archive, not opened"
                                      : "not a D88 image";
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
