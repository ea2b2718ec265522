#include "d88cut/file_listing.h"

#include <cstdio>

void printFileListing(const std::string& path, int track, int c, int h, int r, int length, int got,
                      int wanted) {
  std::printf("%s: %d bytes from track %d (C %d H %d R %d)", path.c_str(), length, track, c, h, r);
  if (got == 0) {
    std::fputs(", absent", stdout);
  } else if (got < wanted) {
    std::printf(", short: %d of %d bytes", got, wanted);
  }
  std::putchar('\n');
}
