/*
 * Carries the permission bits alone, without looking at the target.
 */
#include <sys/stat.h>

#include "platform/carried_permissions.h"

int carryPermissions(int fd, const std::string& /*target*/, unsigned mode) {
  fchmod(fd, static_cast<mode_t>(mode));
  return 0;
}
