#include "image/path_source.h"

#include <cerrno>
#include <cstdio>

#include "image/held_source.h"
#include "platform/file_io.h"
#include "platform/file_source.h"

std::unique_ptr<ImageSource> openPathSource(const char* path, SourceOpening& opening) {
  opening = SourceOpening{};
  std::FILE* file = openFile(path, "rb");
  if (file == nullptr) {
    opening.error = errno;
    return nullptr;
  }
  // The window is the only buffer: stdio's own would read everything twice.
  std::setvbuf(file, nullptr, _IONBF, 0);
  std::int64_t fileSize = 0;
  // A file that claims a size of 0 may hold bytes all the same (those of
  // /proc do): reading it to its end costs nothing when it is empty.
  if (isRegularFile(file, fileSize) && fileSize > 0) {
    auto source = std::make_unique<FileSource>(file, fileSize);
    opening.error = source->firstFailure().error;
    if (opening.error != 0) return nullptr;
    return source;
  }
  auto held = std::make_unique<HeldSource>();
  FileStream stream(file);
  const bool whole = held->hold(stream);
  std::fclose(file);
  opening.held = true;
  if (!whole) {
    opening.tooLarge = held->tooLarge();
    opening.error = held->firstFailure().error;
    return nullptr;
  }
  return held;
}
