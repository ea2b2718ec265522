// For the tests, loaded into a program with LD_PRELOAD (POSIX only): every
// rename, and every linkat that names a finished file, waits
// D88CUT_TEST_RENAME_DELAY_MS milliseconds first, so that a test can stop
// the program, or put a file under the name, while a file is being put in
// place.
#include <dlfcn.h>
#include <time.h>

#include <cstdlib>

namespace {

void waitAsAsked() {
  const char* delay = std::getenv("D88CUT_TEST_RENAME_DELAY_MS");
  if (delay == nullptr) return;
  const long ms = std::strtol(delay, nullptr, 10);
  const timespec wait{ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&wait, nullptr);
}

}  // namespace

extern "C" int rename(const char* from, const char* to) {
  using RenameFunction = int (*)(const char*, const char*);
  static const auto realRename = reinterpret_cast<RenameFunction>(dlsym(RTLD_NEXT, "rename"));
  waitAsAsked();
  return realRename(from, to);
}

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
  using LinkatFunction = int (*)(int, const char*, int, const char*, int);
  static const auto realLinkat = reinterpret_cast<LinkatFunction>(dlsym(RTLD_NEXT, "linkat"));
  waitAsAsked();
  return realLinkat(fromFolder, from, toFolder, to, flags);
}
