/*
 * Changes the signal's handling for the whole process, so a write to a closed pipe returns EPIPE.
 */
#include <csignal>

#include "platform/signals.h"

void ignoreClosedPipes() { std::signal(SIGPIPE, SIG_IGN); }
