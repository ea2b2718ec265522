#include "image/image_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/file_io.h"

bool ImageStream::open(const char* path) {
  close();
  file = openFile(path, "rb");
  if (file == nullptr) {
    return false;
  }
  // The window is the only buffer: stdio's own would read everything twice.
  std::setvbuf(file, nullptr, _IONBF, 0);
  at = 0;
  windowStart = 0;
  windowLength = 0;
  return true;
}

void ImageStream::close() {
  if (file != nullptr) {
    std::fclose(file);
    file = nullptr;
  }
  windowLength = 0;
}

bool ImageStream::refill() {
  windowLength = 0;
  windowStart = at;
  if (file == nullptr || at < 0 || !seekFile(file, at, SEEK_SET)) {
    return false;
  }
  windowLength = std::fread(window, 1, sizeof window, file);
  return windowLength > 0;
}

std::size_t ImageStream::read(std::uint8_t* out, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const bool inWindow =
        at >= windowStart && at - windowStart < static_cast<std::int64_t>(windowLength);
    if (!inWindow && !refill()) {
      break;
    }
    const std::size_t from = static_cast<std::size_t>(at - windowStart);
    const std::size_t chunk = std::min(count - done, windowLength - from);
    std::memcpy(out + done, window + from, chunk);
    done += chunk;
    at += static_cast<std::int64_t>(chunk);
  }
  return done;
}
