/*
 * Tells files apart by the volume's serial number and the file index, both read through a briefly
 * opened handle. One helper opens either the entry itself or what it links to, and the public
 * functions choose between them or try both. The existence test needs no handle and reads
 * attributes only.
 */
#include <windows.h>

#include "platform/file_identity.h"
#include "platform/wide_path.h"

namespace {

// A link is followed unless `entryItself`.
bool identify(const std::string& path, bool entryItself, FileIdentity& identity) {
  // FILE_FLAG_BACKUP_SEMANTICS is needed to open a folder at all.
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (entryItself ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  // No access rights are asked for and all sharing is allowed, so the look does not get in the way
  // of others using the file.
  HANDLE handle =
      CreateFileW(widePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  if (!known) return false;
  identity.volume = info.dwVolumeSerialNumber;
  // The cast comes before the shift, which a 32-bit value could not hold: high 1 and low 5 give
  // 0x100000005.
  identity.file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return true;
}

}  // namespace

bool identifyFile(const std::string& path, FileIdentity& identity) {
  return identify(path, false, identity);
}

bool namesFile(const std::string& path, const FileIdentity& identity) {
  FileIdentity found;
  // The entry itself first, then the file behind it. `found` is compared only after a successful
  // look.
  if (identify(path, true, found) && found == identity) return true;
  return identify(path, false, found) && found == identity;
}

bool entryExists(const std::string& path) {
  if (GetFileAttributesW(widePath(path).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  const DWORD error = GetLastError();
  return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}
