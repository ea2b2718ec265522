// For the end-to-end tests of a start from Explorer: the test build takes
// D88CUT_TEST_OWN_CONSOLE=1 as the facts of a console window of the
// program's own (platform/explorer_start.h).
#ifndef D88CUT_TESTING_EXPLORER_START_H
#define D88CUT_TESTING_EXPLORER_START_H

#include <string>
#include <vector>

inline const std::vector<std::string> kOwnConsole = {"LANG=C", "D88CUT_TEST_OWN_CONSOLE=1"};

// What the window shows last, before it waits for Enter; the Japanese line
// in Shift_JIS, as a stream that is no console gets it.
inline constexpr char kWindowPrompt[] =
    "\nPress Enter to close this window.\n"
    "Enter \x83\x4C\x81\x5B\x82\xF0\x89\x9F\x82\xB7\x82\xC6\x81\x41\x82\xB1\x82\xCC\x83\x45\x83\x42"
    "\x83\x93\x83\x68\x83\x45\x82\xF0\x95\xC2\x82\xB6\x82\xDC\x82\xB7\x81\x42\n";

inline bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

#endif
