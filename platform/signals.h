// Signals a program sets up at its start, beside the cleanup of
// platform/file_replace.h.
#ifndef D88CUT_PLATFORM_SIGNALS_H
#define D88CUT_PLATFORM_SIGNALS_H

// Makes a write to a closed pipe fail with its reason instead of ending
// the program (POSIX's SIGPIPE ignored; Windows has no such signal). Call
// before removeTemporaryFileOnInterrupt, which then leaves SIGPIPE alone.
void ignoreClosedPipes();

#endif
