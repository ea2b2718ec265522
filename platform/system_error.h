// The reason of a failed system call, as the platform words it.
#ifndef D88CUT_PLATFORM_SYSTEM_ERROR_H
#define D88CUT_PLATFORM_SYSTEM_ERROR_H

#include <string>

// The code of the last failure of this thread: errno on POSIX, the last
// error on Windows.
int lastSystemError();

// The platform's text for a code of lastSystemError ("No space left on
// device"), without a trailing newline or full stop.
std::string systemErrorText(int code);

#endif
