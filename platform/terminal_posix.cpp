/*
 * Answers from the stream's descriptor and from the standard library's processor count.
 */
#include <unistd.h>

#include <thread>

#include "platform/terminal.h"

bool isInteractive(std::FILE* stream) { return isatty(fileno(stream)) != 0; }

int processorCount() {
#ifdef __EMSCRIPTEN__
  return 1;
#else
  const unsigned count = std::thread::hardware_concurrency();
  // Zero means that the count is unknown.
  return count == 0 ? 1 : static_cast<int>(count);
#endif
}
