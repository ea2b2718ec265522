// Whether what a program wrote to standard output arrived: a full disk, a
// closed pipe or a failing device makes the run fail, with one message.
#ifndef D88CUT_COMMON_STANDARD_OUTPUT_H
#define D88CUT_COMMON_STANDARD_OUTPUT_H

#include <string_view>

// Flushes standard output. Returns false iff some of what was written to it
// did not arrive; then "PROGRAM: write error: REASON" is on standard error
// (without ": REASON" when the reason is no longer known) and the stream's
// error is cleared, so that it is reported once.
bool flushStandardOutput();

// Writes text to standard output as writeText does. Returns false iff it
// did not all arrive; then reported as flushStandardOutput does, with the
// reason the failed write gave, however far into the text it failed.
bool writeStandardOutput(std::string_view text);

// True iff some of what was written to standard output in this run did not
// arrive (or its failure has been reported): a program whose output is
// its only product stops there.
bool standardOutputFailed();

// For the end of main: flushes and closes standard output. Returns status,
// or 1 when that failed (reported as flushStandardOutput does) or a write
// error was reported earlier in the run.
int closeStandardOutput(int status);

#endif
