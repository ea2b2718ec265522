// For the tests, loaded into a program with LD_PRELOAD (POSIX only): every
// rename, and every linkat that names a finished file, waits
// D88CUT_TEST_RENAME_DELAY_MS milliseconds first, so that a test can stop
// the program, or put a file under the name, while a file is being put in
// place. With D88CUT_TEST_REFUSE_EMPTY_PATH set, a linkat of a descriptor
// itself (AT_EMPTY_PATH) fails with ENOENT, as kernels before 6.10 fail it
// for a runner without privileges. With D88CUT_TEST_REFUSE_XATTR set, every
// fsetxattr fails with EOPNOTSUPP, as on a file system that keeps no access
// control lists or extended attributes.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>
#include <time.h>

#include <cerrno>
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
  if ((flags & AT_EMPTY_PATH) != 0 && std::getenv("D88CUT_TEST_REFUSE_EMPTY_PATH") != nullptr) {
    errno = ENOENT;
    return -1;
  }
  waitAsAsked();
  return realLinkat(fromFolder, from, toFolder, to, flags);
}

extern "C" int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags) {
  using FsetxattrFunction = int (*)(int, const char*, const void*, size_t, int);
  static const auto realFsetxattr =
      reinterpret_cast<FsetxattrFunction>(dlsym(RTLD_NEXT, "fsetxattr"));
  if (std::getenv("D88CUT_TEST_REFUSE_XATTR") != nullptr) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return realFsetxattr(fd, name, value, size, flags);
}
