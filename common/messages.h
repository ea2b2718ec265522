// The one way both programs write their messages on standard error: each
// starts with the program's name, set once when the program starts, and
// every path in it is shown as shownPath shows it. The text reaches the
// stream through the console writer (platform/console.h). Callers flush
// what they wrote to their other stream first, so that the two keep their
// order.
#ifndef D88CUT_COMMON_MESSAGES_H
#define D88CUT_COMMON_MESSAGES_H

#include <cstdio>
#include <string>

// The name every message starts with ("d88cut", "d88info"), for the rest
// of the run; a program's entry sets it before anything else, which also
// starts the run's messages afresh (see reportWriteError).
void setProgramName(const char* name);
const char* programName();

// "PROGRAM: " and then the text as std::printf formats it.
void printMessage(const char* format, ...)  // NOLINT(cert-dcl50-cpp)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// The path on stream as shownPath shows it, through the console writer:
// the one way a path reaches a line of either program.
void writeShownPath(std::FILE* stream, const std::string& path);

// The command that reports the image at path, or (member not empty) that
// member of the archive at path, as the user's shell takes it:
// "d88info [--member=MEMBER] [--] PATH", each word quoted where it needs it.
std::string infoCommand(const std::string& path, const std::string& member);

// A reason as one line of a message: without the line end a library may
// have put after its text.
std::string reasonLine(const std::string& reason);

// "PROGRAM: PATH: REASON", the reason as reasonLine gives it and shown as a
// path is, since it may quote a name.
void reportPathFailure(const std::string& path, const std::string& reason);

// "PROGRAM: write error: REASON", or "PROGRAM: write error" for a reason of
// 0 (one no longer known); said once a run, however often output fails.
void reportWriteError(int reason);
// True iff reportWriteError was called in this run.
bool writeErrorReported();

#endif
