// What explorer_start.cpp asks of each platform's form
// (explorer_start_posix.cpp, explorer_start_windows.cpp).
#ifndef D88CUT_PLATFORM_EXPLORER_START_FORM_H
#define D88CUT_PLATFORM_EXPLORER_START_FORM_H

#include <string>

#include "platform/explorer_start.h"

// The facts of this process's console, as the platform tells them.
ConsoleFacts platformConsoleFacts();

// True iff path is full by a rule only this platform has: "/..." on POSIX;
// none on Windows, where a single slash leaves the drive open.
bool isFullByPlatformRule(const std::string& path);

#endif
