#include "d88cut/file_listing.h"

#include <cstdio>

void printFileListing(std::FILE* out, const std::string& path, int track, int c, int h, int r,
                      int length, int got, int wanted) {
  std::fprintf(out, "%s: %d bytes from track %d (C %d H %d R %d)", path.c_str(), length, track, c,
               h, r);
  if (got == 0) {
    std::fputs(", absent", out);
  } else if (got < wanted) {
    std::fprintf(out, ", short: %d of %d bytes", got, wanted);
  }
  std::fputc('\n', out);
}
