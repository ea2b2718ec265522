// What d88cut's listing and its run say about each file, in one form, so
// that a test or a fuzzer can hold the two side by side: "PATH: REASON"
// for a file that is not written, PATH for one that is (or would be).
#ifndef D88CUT_TESTING_REFUSALS_H
#define D88CUT_TESTING_REFUSALS_H

#include <set>
#include <string>

struct FileFates {
  std::set<std::string> refused;  // "PATH: REASON"
  std::set<std::string> written;  // PATH
};

// From a listing's standard output: each "PATH: N bytes from track ..."
// line that ends in ", not written: REASON" is refused; each other one
// that is not ", absent" would be written.
FileFates listedFates(const std::string& out);

// From a run's standard error: "d88cut: not writing PATH: REASON" and
// "d88cut: cannot write PATH: REASON" are refused, and so is each name of
// "d88cut: not written into DIR: NAME, NAME..." with the reason of the
// "d88cut: cannot write into DIR: REASON" line before it. `written` is left
// empty: the files themselves tell.
FileFates runFates(const std::string& err);

#endif
