/*
 * Reads files at any position through a window, or forward as a stream. readAt copies what the
 * window holds, and for the rest moves the window with refill or, for large requests, calls
 * readFrom directly. readFrom is the one place that seeks, and it keeps filePosition and the first
 * failure.
 */
#include "platform/file_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/file_io.h"

namespace {

// One read of file from where it stands; false on an error, whose errno
// is then in error.
bool readFile(std::FILE* file, std::uint8_t* out, std::size_t count, std::size_t& got, int& error) {
  got = std::fread(out, 1, count, file);
  // A short count alone is the end of the file. The flag is cleared, or a later read that meets
  // the end would pass for an error.
  if (got < count && std::ferror(file)) {
    error = errno != 0 ? errno : EIO;
    std::clearerr(file);
    return false;
  }
  return true;
}

}  // namespace

FileSource::FileSource(std::FILE* file, std::int64_t size) : file(file), fileSize(size) {
  refill(0);
}

FileSource::~FileSource() { std::fclose(file); }

std::size_t FileSource::readFrom(std::int64_t at, std::uint8_t* out, std::size_t count) {
  std::size_t got = 0;
  int error = 0;
  if (at != filePosition && !seekFile(file, at, SEEK_SET)) {
    error = errno != 0 ? errno : EIO;
  } else {
    readFile(file, out, count, got, error);
  }
  filePosition = error == 0 ? at + static_cast<std::int64_t>(got) : -1;
  if (error != 0 && failure.error == 0)
    failure = ReadFailure{error, at + static_cast<std::int64_t>(got)};
  return got;
}

bool FileSource::refill(std::int64_t at) {
  const std::int64_t windowEnd = windowStart + static_cast<std::int64_t>(windowLength);
  // With a full window from 0, position 17000 lies 616 bytes past its end, so the next window
  // starts at 16384; position 40000 lies 23616 past it, so the window starts there.
  const bool goesOn = windowLength == kWindowSize && at >= windowEnd &&
                      at - windowEnd < static_cast<std::int64_t>(kWindowSize);
  windowStart = goesOn ? windowEnd : at;
  windowLength = 0;
  if (at < 0) return false;
  windowLength = readFrom(windowStart, window, kWindowSize);
  return at < windowStart + static_cast<std::int64_t>(windowLength);
}

std::size_t FileSource::readAt(std::int64_t position, std::uint8_t* out, std::size_t count) {
  std::size_t done = 0;
  std::int64_t at = position;
  while (done < count) {
    const bool inWindow =
        at >= windowStart && at - windowStart < static_cast<std::int64_t>(windowLength);
    // Reading 40000 bytes at 10000 with a full window from 0 copies 6384 bytes, then reads the
    // other 33616 directly.
    if (!inWindow && at >= 0 && count - done >= kWindowSize) {
      done += readFrom(at, out + done, count - done);
      break;
    }
    if (!inWindow && !refill(at)) break;
    const std::size_t from = static_cast<std::size_t>(at - windowStart);
    const std::size_t chunk = std::min(count - done, windowLength - from);
    std::memcpy(out + done, window + from, chunk);
    done += chunk;
    at += static_cast<std::int64_t>(chunk);
  }
  return done;
}

std::size_t FileStream::read(std::uint8_t* out, std::size_t count, int& error) {
  std::size_t got = 0;
  // error is set only on a failure, so a short count with error untouched is the end.
  readFile(file, out, count, got, error);
  return got;
}
