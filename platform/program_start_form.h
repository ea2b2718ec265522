// What program_start.cpp asks of each platform's form
// (program_start_posix.cpp, program_start_windows.cpp).
#ifndef D88CUT_PLATFORM_PROGRAM_START_FORM_H
#define D88CUT_PLATFORM_PROGRAM_START_FORM_H

#include <string>
#include <vector>

// The arguments in UTF-8, the program's name first: on Windows from the
// wide-character command line (main's own argv, the ANSI code page's, only
// if that cannot be had); on POSIX main's argv as it is.
std::vector<std::string> argumentsOf(int argc, char** argv);

// stdout and stderr take bytes as they are (POSIX streams always do).
void makeStandardStreamsBinary();

// stdout, when it is no console, is written in large blocks. Windows'
// C library writes each call at once to a character device, as NUL is;
// POSIX stdio buffers a stream that is no terminal already.
void bufferStandardOutput();

// The name a program typed as `typed` calls itself: on Windows without its
// folder, as Windows tools name themselves; on POSIX as it is.
std::string ownName(std::string typed);

#endif
