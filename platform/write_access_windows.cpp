#include <windows.h>

#include "platform/system_error.h"
#include "platform/write_access.h"

// Windows lets a user make files in a folder marked read-only; what its
// rights allow shows only when a file is made.
int folderRefusesFiles(const std::string& /*folder*/) { return 0; }

int entryRefusesReplacement(const std::string& /*folder*/, const std::string& path) {
  // What replacing it would be denied for: a folder, a read-only file, a
  // file held open; plain "access denied" names none of them.
  const int why = whyNotReplaced(ERROR_ACCESS_DENIED, path);
  return why == ERROR_ACCESS_DENIED ? 0 : why;
}
