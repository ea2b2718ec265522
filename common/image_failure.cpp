#include "common/image_failure.h"

#include <cstdio>
#include <cstring>

void reportTooLargeStream(const char* program, const char* path) {
  std::fprintf(stderr, "%s: %s: too large to read from a stream (more than %lld MiB)\n", program,
               path, static_cast<long long>(ImageStream::kStreamLimit >> 20));
}

bool reportReadError(const char* program, const char* path, const D88Image& image) {
  if (image.readError() == 0) {
    return false;
  }
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %s: read error: %s\n", program, path, std::strerror(image.readError()));
  return true;
}
