// Whether a stream is a terminal a person watches, for output that only
// makes sense there (a progress line), and how many threads to read with.
#ifndef D88CUT_PLATFORM_TERMINAL_H
#define D88CUT_PLATFORM_TERMINAL_H

#include <cstdio>

// True iff stream is a terminal (POSIX) or a console window (Windows);
// false for files, pipes and the NUL device.
bool isInteractive(std::FILE* stream);

// The processors there are to read on; at least 1, and 1 where a program
// cannot start threads (the web build).
int processorCount();

#endif
