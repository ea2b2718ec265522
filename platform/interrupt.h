// An interrupt (SIGINT, Ctrl+C) noted instead of ending the program, so
// that a long scan can write what it has done before it ends.
#ifndef D88CUT_PLATFORM_INTERRUPT_H
#define D88CUT_PLATFORM_INTERRUPT_H

// From now on the first interrupt only sets interrupted(); a call the
// program is blocked in (a read of a pipe, opening a FIFO) then returns
// with EINTR where the system does so. A second interrupt ends the program
// as the first would have.
void noteInterrupts();
// True once an interrupt arrived after noteInterrupts().
bool interrupted();
// Keeps interrupts from the calling thread, so that they reach the thread
// that watches for them (POSIX; on Windows a handler thread takes them).
void keepInterruptsFromThisThread();
// The exit status of a program ended by an interrupt: 128 + SIGINT.
constexpr int kInterruptedStatus = 130;

#endif
