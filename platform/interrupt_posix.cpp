#include <signal.h>

#include <atomic>

#include "platform/interrupt.h"

namespace {

std::atomic<bool> gInterrupted{false};

extern "C" void noteInterrupt(int /*signal*/) {
  gInterrupted.store(true);
  // The next one ends the program, as it would have without this handler.
  signal(SIGINT, SIG_DFL);
}

}  // namespace

void noteInterrupts() {
  gInterrupted.store(false);
  struct sigaction action {};
  action.sa_handler = noteInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read returns
  sigaction(SIGINT, &action, nullptr);
}

bool interrupted() { return gInterrupted.load(); }

void keepInterruptsFromThisThread() {
  sigset_t interrupts;
  sigemptyset(&interrupts);
  sigaddset(&interrupts, SIGINT);
  pthread_sigmask(SIG_BLOCK, &interrupts, nullptr);
}
