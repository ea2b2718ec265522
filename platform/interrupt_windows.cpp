#include <atomic>
#include <csignal>

#include "platform/interrupt.h"

namespace {

std::atomic<bool> gInterrupted{false};

extern "C" void noteInterrupt(int /*signal*/) {
  gInterrupted.store(true);
  // The next one ends the program, as it would have without this handler.
  std::signal(SIGINT, SIG_DFL);
}

}  // namespace

void noteInterrupts() {
  gInterrupted.store(false);
  std::signal(SIGINT, noteInterrupt);
}

bool interrupted() { return gInterrupted.load(); }

// Windows runs the handler on a thread of its own.
void keepInterruptsFromThisThread() {}
