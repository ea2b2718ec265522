// A program as it was started (platform/explorer_start.h): from a command
// line, or by Explorer, with images dropped onto it or a double-click, in a
// window of its own that waits for Enter before it closes, so that what the
// program wrote can be read. d88cut and d88info both run through it.
#ifndef D88CUT_COMMON_EXPLORER_WINDOW_H
#define D88CUT_COMMON_EXPLORER_WINDOW_H

#include <cstdio>
#include <string>
#include <vector>

// What a program does in each form of its start. Each returns the exit
// status but howTo, which writes how to use the program to the stream.
// Where drop is null, a drop runs as the command line of the paths dropped.
struct StartForms {
  int (*commandLine)(int argc, char** argv);
  int (*drop)(const std::vector<std::string>& paths);
  void (*howTo)(std::FILE* stream);
};

// Runs the program (argc and argv as main gets them) in the form its start
// asks for, then waits for Enter where the window is its own. Returns the
// exit status.
int runAsStarted(int argc, char** argv, const StartForms& forms);

// Writes "Press Enter to close this window." and its Japanese form to
// stream, then reads standard input up to a newline or its end.
void waitForEnter(std::FILE* stream);

#endif
