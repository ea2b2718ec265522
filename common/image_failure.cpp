/*
 * Words the failures of an image as messages, which printMessage writes to standard error, called
 * directly or by way of reportPathFailure.
 */
#include "common/image_failure.h"

#include <cstring>

#include "common/messages.h"
#include "common/shown_path.h"
#include "image/held_source.h"
#include "platform/system_error.h"

void reportTooLargeStream(const std::string& path) {
  // Shifting right by 20 turns bytes into MiB, so the number printed follows kLimit.
  printMessage("%s: too large to read from a stream (more than %lld MiB)\n",
               shownPath(path).c_str(), static_cast<long long>(HeldSource::kLimit >> 20));
}

void reportNoDisk(const std::string& path) {
  printMessage("%s holds no D88 disk\n", shownPath(path).c_str());
}

bool reportReadError(const std::string& path, const D88Image& image) {
  if (image.readError() == 0) {
    return false;
  }
  std::fflush(stdout);
  reportPathFailure(path, "read error: " + fileErrorText(image.readError()));
  return true;
}
