// The temporary files of runs that ended before they could remove them.
#include <cstdint>
#include <vector>

#include "platform/file_replace.h"
#include "platform/file_replace_name.h"
#include "platform/folder.h"
#include "platform/folder_walk.h"

namespace {

// Reads the digits at text[at...] up to `end` as a number of at most 9
// digits (every process id fits). Returns false iff there are none or more.
bool readNumber(const std::string& text, std::size_t at, std::size_t end, unsigned long& value) {
  if (at >= end || end - at > 9) return false;
  value = 0;
  for (std::size_t i = at; i < end; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + static_cast<unsigned long>(text[i] - '0');
  }
  return true;
}

}  // namespace

bool parseTemporaryName(const std::string& entry, std::string& target, unsigned long& pid) {
  static const std::string kMark = ".tmp-";
  const std::size_t mark = entry.rfind(kMark);
  if (entry.size() < 2 || entry[0] != '.' || mark == std::string::npos || mark < 2) return false;
  const std::size_t digits = mark + kMark.size();
  const std::size_t dash = entry.find('-', digits);
  unsigned long attempt = 0;
  if (dash != std::string::npos && !readNumber(entry, dash + 1, entry.size(), attempt)) {
    return false;
  }
  if (!readNumber(entry, digits, dash == std::string::npos ? entry.size() : dash, pid)) {
    return false;
  }
  target = entry.substr(1, mark - 1);
  return true;
}

void removeStaleTemporaryFiles(const std::string& folder,
                               bool (*isTarget)(const std::string& name)) {
  std::vector<FolderEntry> entries;
  listFolder(folder.empty() ? "." : folder, entries);
  for (const FolderEntry& entry : entries) {
    std::string target;
    unsigned long pid = 0;
    if (entry.kind != EntryKind::kFile || !parseTemporaryName(entry.name, target, pid) ||
        !isTarget(target) || processRuns(pid)) {
      continue;
    }
    removeStaleFile(joinPath(folder, entry.name));
  }
}
