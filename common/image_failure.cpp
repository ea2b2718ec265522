#include "common/image_failure.h"

#include <cstring>

#include "image/held_source.h"
#include "platform/console.h"

void writePathAsIs(std::FILE* stream, const char* path) {
  writeText(stream, path, std::strlen(path));
}

void reportTooLargeStream(const char* program, const char* path, PathWriter writePath) {
  std::fprintf(stderr, "%s: ", program);
  writePath(stderr, path);
  std::fprintf(stderr, ": too large to read from a stream (more than %lld MiB)\n",
               static_cast<long long>(HeldSource::kLimit >> 20));
}

bool reportReadError(const char* program, const char* path, const D88Image& image,
                     PathWriter writePath) {
  if (image.readError() == 0) {
    return false;
  }
  std::fflush(stdout);
  std::fprintf(stderr, "%s: ", program);
  writePath(stderr, path);
  std::fprintf(stderr, ": read error: %s\n", std::strerror(image.readError()));
  return true;
}
