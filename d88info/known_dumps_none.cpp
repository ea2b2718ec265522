// The lists in the web build, which links no XML parser, so that the page
// stays small: none is read.
#include "common/shown_path.h"
#include "d88info/known_dumps.h"

// NOLINTNEXTLINE(readability-convert-member-functions-to-static): the other form reads members
bool KnownDumps::load(const std::string& path, std::vector<std::string>& /*warnings*/,
                      std::string& error) {
  error = "cannot read the list " + shownPath(path) +
          ": lists of known dumps are not read in this build";
  return false;
}
