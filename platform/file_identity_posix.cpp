/*
 * Tells files apart by device and inode number, which hard links to one file share. The calls
 * differ in whether they follow a link: stat looks at the file behind it, lstat at the entry
 * itself.
 */
#include <sys/stat.h>

#include <cerrno>

#include "platform/file_identity.h"

namespace {

FileIdentity identityOf(const struct stat& info) {
  FileIdentity identity;
  identity.volume = static_cast<std::uint64_t>(info.st_dev);
  identity.file = static_cast<std::uint64_t>(info.st_ino);
  return identity;
}

}  // namespace

bool identifyFile(const std::string& path, FileIdentity& identity) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return false;
  identity = identityOf(info);
  return true;
}

bool namesFile(const std::string& path, const FileIdentity& identity) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return false;
  if (identityOf(info) == identity) return true;
  // The entry did not match, so a link gets a second look at what it points to. A dangling link
  // fails stat and gives false.
  return S_ISLNK(info.st_mode) && stat(path.c_str(), &info) == 0 && identityOf(info) == identity;
}

bool entryExists(const std::string& path) {
  struct stat info {};
  // Only these two errors prove that nothing is there; EACCES, for one, counts as an entry.
  return lstat(path.c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR);
}
