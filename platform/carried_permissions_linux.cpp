#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/carried_permissions.h"

namespace {

constexpr char kAccessList[] = "system.posix_acl_access";
constexpr char kUserPrefix[] = "user.";

// The stored form of an access control list: a 4-byte version, then
// 8-byte entries of a 2-byte tag, 2-byte permissions and a 4-byte id,
// little-endian.
constexpr std::size_t kListHeader = 4;
constexpr std::size_t kListEntry = 8;
enum ListTag : unsigned {
  kOwner = 0x01,
  kNamedUser = 0x02,
  kOwningGroup = 0x04,
  kNamedGroup = 0x08,
  kMask = 0x10,
  kOthers = 0x20,
};

unsigned little16(const std::uint8_t* at) { return at[0] | (at[1] << 8); }

// Permission bits that give no user more than the list did: the owner its
// entry; the owning group its entry under the mask; others their entry;
// and, since a user or group the list named now falls into the group or
// others class, those two no more than any named entry under the mask.
unsigned narrowedMode(const std::vector<std::uint8_t>& list, unsigned mode) {
  unsigned owner = (mode >> 6) & 7;
  unsigned group = (mode >> 3) & 7;
  unsigned others = mode & 7;
  unsigned mask = 7;
  unsigned named = 7;
  for (std::size_t at = kListHeader; at + kListEntry <= list.size(); at += kListEntry) {
    const unsigned tag = little16(&list[at]);
    const unsigned bits = little16(&list[at + 2]) & 7;
    if (tag == kOwner) owner = bits;
    if (tag == kOwningGroup) group = bits;
    if (tag == kOthers) others = bits;
    if (tag == kMask) mask = bits;
    if (tag == kNamedUser || tag == kNamedGroup) named &= bits;
  }
  named &= mask;
  return (owner << 6) | ((group & mask & named) << 3) | (others & named);
}

// Reads the attribute `name` of the file at path into value. Returns 0, or
// the errno (ENODATA when there is none).
int readAttribute(const std::string& path, const char* name, std::vector<std::uint8_t>& value) {
  for (;;) {
    const ssize_t size = lgetxattr(path.c_str(), name, nullptr, 0);
    if (size < 0) return errno;
    value.resize(static_cast<std::size_t>(size));
    const ssize_t got = lgetxattr(path.c_str(), name, value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return 0;
    }
    if (errno != ERANGE) return errno;  // ERANGE: it grew meanwhile
  }
}

bool isAbsent(int error) { return error == ENODATA || error == ENOTSUP || error == EOPNOTSUPP; }

// Gives fd the access list of the file at path. Returns 0 or why not.
int carryAccessList(int fd, const std::string& path, unsigned mode) {
  std::vector<std::uint8_t> list;
  const int read = readAttribute(path, kAccessList, list);
  if (isAbsent(read)) {
    // The folder's default list may have given the new file one.
    fremovexattr(fd, kAccessList);
    return 0;
  }
  if (read == 0 && fsetxattr(fd, kAccessList, list.data(), list.size(), 0) == 0) return 0;
  const int failure = read != 0 ? read : errno;
  fchmod(fd, static_cast<mode_t>(read == 0 ? narrowedMode(list, mode) : mode & 0700));
  return failure;
}

// Gives fd the "user.*" attributes of the file at path. Returns 0 or why
// one could not be carried.
int carryUserAttributes(int fd, const std::string& path) {
  std::vector<char> names;
  for (;;) {
    const ssize_t size = llistxattr(path.c_str(), nullptr, 0);
    if (size < 0) return isAbsent(errno) ? 0 : errno;
    names.resize(static_cast<std::size_t>(size));
    const ssize_t got = llistxattr(path.c_str(), names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      break;
    }
    if (errno != ERANGE) return isAbsent(errno) ? 0 : errno;
  }
  int failure = 0;
  std::vector<std::uint8_t> value;
  for (std::size_t at = 0; at < names.size(); at += std::strlen(&names[at]) + 1) {
    const char* name = &names[at];
    if (std::strncmp(name, kUserPrefix, sizeof kUserPrefix - 1) != 0) continue;
    int error = readAttribute(path, name, value);
    if (error == ENODATA) continue;  // gone meanwhile
    if (error == 0 && fsetxattr(fd, name, value.data(), value.size(), 0) != 0) error = errno;
    if (failure == 0) failure = error;
  }
  return failure;
}

}  // namespace

int carryPermissions(int fd, const std::string& target, unsigned mode) {
  fchmod(fd, static_cast<mode_t>(mode));
  const int list = carryAccessList(fd, target, mode);
  const int attributes = carryUserAttributes(fd, target);
  return list != 0 ? list : attributes;
}
