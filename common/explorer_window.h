// A program as it was started (platform/explorer_start.h): from a command
// line, or by Explorer, with images dropped onto it or a double-click, in a
// window of its own that waits for Enter before it closes, so that what the
// program wrote can be read. d88cut and d88info both start through it.
#ifndef D88CUT_COMMON_EXPLORER_WINDOW_H
#define D88CUT_COMMON_EXPLORER_WINDOW_H

#include <cstdio>
#include <string>
#include <vector>

#include "platform/explorer_start.h"

struct WindowStart {
  StartPolicy policy;
  std::vector<std::string> arguments;  // the program's name left out
};

// How the program (argc and argv as main gets them) was started, from the
// facts of its console.
WindowStart windowStart(int argc, char** argv);

// Ends the start: where the window is the program's own, waits for Enter
// (waitForEnter on stdout). Returns status.
int endWindowStart(const WindowStart& start, int status);

// Writes "Press Enter to close this window." and its Japanese form to
// stream, then reads standard input up to a newline or its end.
void waitForEnter(std::FILE* stream);

#endif
