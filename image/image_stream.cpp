/*
 * Serves an image's bytes from one of two places: a 16 KiB window over an open regular file, or 1
 * MiB blocks filled once in memory. open and hold fill that place, and read then copies from the
 * blocks or lets refill move the window to the current position. Both paths advance the same
 * position, so a read goes on where the last one ended. The first read error stays until the image
 * is closed or opened again.
 */
#include "image/image_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/file_io.h"

namespace {

ImageStream::ReadFault gReadFault = nullptr;

}  // namespace

void ImageStream::setReadFault(ReadFault hook) { gReadFault = hook; }

bool ImageStream::open(const char* path) {
  close();
  failedOpenError = 0;
  failedTooLarge = false;
  firstReadError = 0;
  firstReadErrorAt = -1;
  file = openFile(path, "rb");
  if (file == nullptr) {
    failedOpenError = errno;
    return false;
  }
  // The window is the only buffer: stdio's own would read everything twice.
  std::setvbuf(file, nullptr, _IONBF, 0);
  std::int64_t fileSize = 0;
  // A file that claims a size of 0 may hold bytes all the same (those of
  // /proc do): reading it to its end costs nothing when it is empty.
  const bool opened =
      isRegularFile(file, fileSize) && fileSize > 0 ? openRegular(fileSize) : holdStream();
  if (!opened) {
    // Copied before close, which clears firstReadError but leaves the two failed fields for the
    // caller.
    failedOpenError = firstReadError;
    close();
  }
  return opened;
}

bool ImageStream::openRegular(std::int64_t fileSize) {
  imageSize = fileSize;
  at = 0;
  // The first window is read now, so that a file whose first bytes cannot be read fails to open
  // rather than at a later read.
  refill();
  return firstReadError == 0;
}

bool ImageStream::holdStream() {
  struct Context {
    ImageStream* stream;
    std::int64_t total;
  } context{this, 0};
  const Reader fromFile{&context, [](void* c, std::uint8_t* out, std::size_t count, int* error) {
                          auto& from = *static_cast<Context*>(c);
                          std::size_t got = 0;
                          // readFile has already kept the real errno and its position, so EIO here
                          // only tells holdFrom to stop.
                          if (!from.stream->readFile(from.total, out, count, got)) *error = EIO;
                          from.total += static_cast<std::int64_t>(got);
                          return got;
                        }};
  const bool held = holdFrom(fromFile);
  std::fclose(file);
  file = nullptr;
  return held;
}

bool ImageStream::hold(Reader reader) {
  close();
  failedOpenError = 0;
  failedTooLarge = false;
  const bool held = holdFrom(reader);
  if (!held) {
    failedOpenError = firstReadError;
    close();
  }
  return held;
}

bool ImageStream::holdFrom(Reader reader) {
  std::int64_t total = 0;
  // Returns false iff the reader met an error; got is what arrived anyway.
  const auto readMore = [&](std::uint8_t* out, std::size_t count, std::size_t& got) {
    int error = 0;
    got = reader.read(reader.context, out, count, &error);
    if (error != 0 && firstReadError == 0) {
      firstReadError = error;
      firstReadErrorAt = total + static_cast<std::int64_t>(got);
    }
    return error == 0;
  };
  while (true) {
    std::size_t got = 0;
    // Only full blocks lead back here, so total meets the limit exactly, after 256 blocks of 1
    // MiB. One more byte then tells a stream that ends at the limit from a longer one.
    if (total == kStreamLimit) {
      std::uint8_t probe = 0;
      readMore(&probe, 1, got);
      failedTooLarge = got > 0;
      break;
    }
    blocks.push_back(std::make_unique<std::uint8_t[]>(kBlockSize));
    const bool ok = readMore(blocks.back().get(), kBlockSize, got);
    total += static_cast<std::int64_t>(got);
    // A short count ends the stream, so each block but the last is full and a position maps to its
    // block by plain division.
    if (!ok || got < kBlockSize) break;
  }
  holding = true;
  imageSize = total;
  at = 0;
  // An error before the first byte: nothing of it can be read.
  return !failedTooLarge && !(total == 0 && firstReadError != 0);
}

void ImageStream::takeOver(ImageStream& other) {
  close();
  file = other.file;
  // other lets go of the file, or its close below would close the handle this image now owns.
  other.file = nullptr;
  holding = other.holding;
  blocks = std::move(other.blocks);
  imageSize = other.imageSize;
  at = other.at;
  windowStart = other.windowStart;
  windowLength = other.windowLength;
  std::memcpy(window, other.window, windowLength);
  failedOpenError = other.failedOpenError;
  failedTooLarge = other.failedTooLarge;
  firstReadError = other.firstReadError;
  firstReadErrorAt = other.firstReadErrorAt;
  other.close();
}

void ImageStream::close() {
  if (file != nullptr) {
    std::fclose(file);
    file = nullptr;
  }
  holding = false;
  blocks.clear();
  blocks.shrink_to_fit();
  imageSize = 0;
  windowLength = 0;
  firstReadError = 0;
  firstReadErrorAt = -1;
}

bool ImageStream::readFile(std::int64_t position, std::uint8_t* out, std::size_t count,
                           std::size_t& got) {
  int error = gReadFault != nullptr ? gReadFault(position) : 0;
  got = 0;
  if (error == 0) {
    got = std::fread(out, 1, count, file);
    if (got < count && std::ferror(file)) {
      error = errno != 0 ? errno : EIO;
      // Without this the error flag would stay set, and a later short read at the end of the file
      // would pass for a failure.
      std::clearerr(file);
    }
  }
  if (error != 0 && firstReadError == 0) {
    firstReadError = error;
    firstReadErrorAt = position + static_cast<std::int64_t>(got);
  }
  return error == 0;
}

bool ImageStream::refill() {
  // Emptied first, so that a refill that fails leaves no old bytes to be taken for those at the
  // new start.
  windowLength = 0;
  windowStart = at;
  if (file == nullptr || at < 0) {
    return false;
  }
  if (!seekFile(file, at, SEEK_SET)) {
    if (firstReadError == 0) {
      firstReadError = errno != 0 ? errno : EIO;
      firstReadErrorAt = at;
    }
    return false;
  }
  readFile(at, window, sizeof window, windowLength);
  return windowLength > 0;
}

std::size_t ImageStream::readHeld(std::uint8_t* out, std::size_t count) {
  if (at < 0 || at >= imageSize) {
    return 0;
  }
  const std::size_t total = static_cast<std::size_t>(
      std::min<std::int64_t>(imageSize - at, static_cast<std::int64_t>(count)));
  std::size_t done = 0;
  while (done < total) {
    const std::size_t from = static_cast<std::size_t>(at) + done;
    const std::size_t offset = from % kBlockSize;
    // A copy stops at the block's end: 10 bytes from 1048573 take 3 from block 0, then 7 from the
    // start of block 1.
    const std::size_t chunk = std::min(total - done, kBlockSize - offset);
    std::memcpy(out + done, blocks[from / kBlockSize].get() + offset, chunk);
    done += chunk;
  }
  at += static_cast<std::int64_t>(total);
  return total;
}

std::size_t ImageStream::read(std::uint8_t* out, std::size_t count) {
  if (holding) {
    return readHeld(out, count);
  }
  std::size_t done = 0;
  while (done < count) {
    const bool inWindow =
        at >= windowStart && at - windowStart < static_cast<std::int64_t>(windowLength);
    // With a full window at 0, 16384 bytes from 100 take 16284 from it, then refill at 16384 for
    // the last 100. A refill that brings nothing ends the read short.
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
