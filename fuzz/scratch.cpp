#include "fuzz/scratch.h"

#include <ftw.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool isOutputName(const char* name) {
  static const char* const kFixed[] = {"BIOS", "OPMDRV", "PSGDRV"};
  for (const char* fixed : kFixed) {
    if (std::strcmp(name, fixed) == 0) return true;
  }
  // MA000-MA014, MB000-MB014
  return std::strlen(name) == 5 && name[0] == 'M' && (name[1] == 'A' || name[1] == 'B') &&
         name[2] == '0' &&
         ((name[3] == '0' && name[4] >= '0' && name[4] <= '9') ||
          (name[3] == '1' && name[4] >= '0' && name[4] <= '4'));
}

std::string readWholeFile(const std::string& path) {
  std::string text;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return text;
  char chunk[65536];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
    text.append(chunk, got);
  }
  std::fclose(file);
  return text;
}

namespace {

int removeEntry(const char* path, const struct stat* /*info*/, int /*type*/, FTW* walk) {
  if (walk->level == 0) return 0;  // the folder itself
  return std::remove(path) == 0 ? 0 : -1;
}

}  // namespace

bool emptyFolder(const std::string& folder) {
  return nftw(folder.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS) == 0;
}

namespace {

std::string gScratchRoot;

void removeScratchRoot() {
  if (emptyFolder(gScratchRoot)) rmdir(gScratchRoot.c_str());
}

}  // namespace

std::string makeScratchRoot(const char* name) {
  const char* shm = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string pattern = std::string(shm) + "/" + name + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  gScratchRoot = pattern;
  std::atexit(removeScratchRoot);
  return pattern;
}
