// Whether what a program wrote to standard output arrived: a full disk, a
// closed pipe or a failing device makes the run fail, with one message.
#ifndef D88CUT_COMMON_STANDARD_OUTPUT_H
#define D88CUT_COMMON_STANDARD_OUTPUT_H

// Flushes standard output. Returns false iff some of what was written to it
// did not arrive; then "PROGRAM: write error: REASON" is on standard error
// (without ": REASON" when the reason is no longer known) and the stream's
// error is cleared, so that it is reported once.
bool flushStandardOutput();

// True iff some of what was written to standard output in this run did not
// arrive (or its failure has been reported): a program whose output is
// its only product stops there.
bool standardOutputFailed();

// For the end of main: flushes and closes standard output. Returns status,
// or 1 when that failed (reported as flushStandardOutput does).
int closeStandardOutput(int status);

#endif
