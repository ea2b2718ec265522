// What console.cpp asks of each platform's form (console_posix.cpp,
// console_windows.cpp).
#ifndef D88CUT_PLATFORM_CONSOLE_FORM_H
#define D88CUT_PLATFORM_CONSOLE_FORM_H

#include <cstdio>
#include <string>

#include "platform/console.h"

// What the platform knows of the stream: a Windows console and its code
// page, or a POSIX terminal (the environment's facts are left to the caller).
StreamFacts platformStreamFacts(std::FILE* stream);

// True iff the stream is a console that takes text (Windows); never on POSIX.
bool isConsole(std::FILE* stream);

// Writes the UTF-8 text to a console as its characters (after what stdio
// holds for the stream). False when the text is not UTF-8 or did not reach
// the console whole, and always on POSIX: the caller writes the bytes instead.
bool writeConsoleText(std::FILE* stream, const std::string& utf8);

#endif
