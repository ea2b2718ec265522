/*
 * Reads a folder's entries and tells files, folders and the rest apart. listFolder takes one name
 * at a time; kindOf settles it from the directory record where that is enough and turns to kindAt
 * for links and unknown types. A link to a folder becomes kOther, so a walk that enters only
 * kFolder entries is not led round in circles by links.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/folder.h"
#include "platform/folder_walk.h"

namespace {

// What stands at path: lstat for the entry itself, stat through a link.
EntryKind kindAt(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return EntryKind::kOther;
  if (S_ISDIR(info.st_mode)) return EntryKind::kFolder;
  if (S_ISREG(info.st_mode)) return EntryKind::kFile;
  if (!S_ISLNK(info.st_mode) || stat(path.c_str(), &info) != 0) return EntryKind::kOther;
  return S_ISREG(info.st_mode) ? EntryKind::kFile : EntryKind::kOther;
}

EntryKind kindOf(const struct dirent& entry, const std::string& folder) {
#ifdef DT_REG
  if (entry.d_type == DT_REG) return EntryKind::kFile;
  if (entry.d_type == DT_DIR) return EntryKind::kFolder;
  if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK) return EntryKind::kOther;
#endif
  return kindAt(joinPath(folder, entry.d_name));
}

}  // namespace

int listFolder(const std::string& path, std::vector<FolderEntry>& entries) {
  entries.clear();
  DIR* folder = opendir(path.c_str());
  if (folder == nullptr) return errno;
  int error = 0;
  for (;;) {
    // readdir returns null both at the end and on failure, and only an errno cleared beforehand
    // tells them apart. It is cleared each round because the lstat or stat under kindOf may have
    // set it.
    errno = 0;
    const struct dirent* entry = readdir(folder);
    if (entry == nullptr) {
      error = errno;
      break;
    }
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    entries.push_back(FolderEntry{name, kindOf(*entry, path)});
  }
  closedir(folder);
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return error;
}

bool isFolderPath(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
