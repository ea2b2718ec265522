// For the tests, loaded into a program with LD_PRELOAD (POSIX only): every
// rename waits D88CUT_TEST_RENAME_DELAY_MS milliseconds first, so that a
// test can stop the program while a temporary file stands.
#include <dlfcn.h>
#include <time.h>

#include <cstdlib>

extern "C" int rename(const char* from, const char* to) {
  using RenameFunction = int (*)(const char*, const char*);
  static const auto realRename = reinterpret_cast<RenameFunction>(dlsym(RTLD_NEXT, "rename"));
  const char* delay = std::getenv("D88CUT_TEST_RENAME_DELAY_MS");
  if (delay != nullptr) {
    const long ms = std::strtol(delay, nullptr, 10);
    const timespec wait{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&wait, nullptr);
  }
  return realRename(from, to);
}
