/*
 * Loads the lists in the order given and stops at the first that fails, so warnings are printed
 * and the index built only after all have loaded.
 */
#include "d88info/list_reading.h"

#include <algorithm>

#include "common/messages.h"

bool readKnownDumpLists(const std::vector<std::string>& lists, KnownDumps& known) {
  std::vector<std::string> warnings;
  std::string error;
  const auto fails = [&](const std::string& list) { return !known.load(list, warnings, error); };
  if (std::any_of(lists.begin(), lists.end(), fails)) {
    printMessage("%s\n", error.c_str());
    return false;
  }
  for (const std::string& warning : warnings) printMessage("%s\n", warning.c_str());
  known.index();
  return true;
}
