// Paths on the command line as Windows hands them on. A command prompt and
// Explorer pass '*' and '?' on as typed, so there the programs match them
// themselves (a POSIX shell has matched them before the program starts);
// and Windows' rules turn a backslash before a closing quote into a quote
// that stays in the argument, which no Windows name can hold.
#ifndef D88CUT_COMMON_PATH_ARGUMENTS_H
#define D88CUT_COMMON_PATH_ARGUMENTS_H

#include <deque>
#include <string>
#include <vector>

#include "platform/name_rules.h"

// True iff name matches pattern: '*' any run of characters, '?' one
// character (a whole UTF-8 sequence), letters A-Z and a-z as one.
bool matchesPattern(const std::string& name, const std::string& pattern);

// Under kWindows rules, when path holds a '"', says so: "PROGRAM: the path
// "PATH holds a quote: a backslash before a closing quote keeps it; leave
// the backslash off" (for -C "out dir\" out.d88, PATH is out dir" out.d88),
// and returns true. False, saying nothing, for any other path, and for
// every path under kPosix rules, where a name may hold a quote.
bool reportQuoteInPath(const char* path, NameRules rules = hostNameRules());

class ImagePatterns {
 public:
  // Under kWindows rules replaces each path whose last part holds '*' or
  // '?' by the paths of the entries of its folder that match, in name order
  // (as a folder's walk sorts them). A pattern that matches nothing goes
  // after "PROGRAM: no file matches PATTERN"; returns false iff one did.
  // Under kPosix rules nothing changes. The paths given stay valid while
  // this lives.
  bool expand(std::vector<const char*>& paths, NameRules rules = hostNameRules());

 private:
  std::deque<std::string> matched_;
};

#endif
