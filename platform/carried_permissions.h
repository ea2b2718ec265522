// Inside platform/: the permissions a new file takes over from the POSIX
// file it replaces. Linux carries the access control list and the
// extended attributes of the user namespace too, as `cp -a` does; other
// systems the permission bits alone.
#ifndef D88CUT_PLATFORM_CARRIED_PERMISSIONS_H
#define D88CUT_PLATFORM_CARRIED_PERMISSIONS_H

#include <string>

// Gives the new file fd the permission bits `mode` (no set-ID bits) of the
// regular file at target and, where the system has them, its access
// control list (none when it has none, whatever the folder's default
// gave) and its extended attributes named "user.*". Returns 0, or the
// errno of the first list or attribute that could not be carried; when the
// list is what failed, fd's permission bits are narrowed so that no user
// (owner, group, others, each user and group the list named) may do more
// with the new file than with the old one.
int carryPermissions(int fd, const std::string& target, unsigned mode);

#endif
