// The image sources that read files: a regular file read through a window
// of its own, and a file read once, forward, as a stream (a pipe, a
// device). Each owns its file and closes it.
#ifndef D88CUT_PLATFORM_FILE_SOURCE_H
#define D88CUT_PLATFORM_FILE_SOURCE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "image/image_source.h"

// A read inside the window makes no system call; a read outside it
// refills the window from that position with one seek and one read, or,
// for a window's worth or more, reads straight into the caller's bytes
// with one seek and one read, the window left as it was. A refill just
// past the window (as a walk of the file's records goes on) continues the
// file's reading from the window's end, and no seek is made where the file
// already stands. An error of the file (anything but its end) makes a read
// return short, as the end would; the first is kept.
class FileSource final : public ImageSource {
 public:
  // Large enough for a track of 18 sectors of 256 bytes and the next two.
  static constexpr std::size_t kWindowSize = 16384;

  // Takes over file, a regular file of size bytes opened for reading with
  // no buffer of its own (the window is the only one), and fills the
  // window at position 0.
  FileSource(std::FILE* file, std::int64_t size);
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  std::int64_t size() const override { return fileSize; }
  std::size_t readAt(std::int64_t position, std::uint8_t* out, std::size_t count) override;
  ReadFailure firstFailure() const override { return failure; }

 private:
  bool refill(std::int64_t at);
  // Reads count bytes at `at` into out: one read, after a seek unless the
  // file stands there. Returns the bytes read; an error is kept.
  std::size_t readFrom(std::int64_t at, std::uint8_t* out, std::size_t count);

  std::FILE* file;
  std::int64_t fileSize;
  std::int64_t filePosition = 0;  // where the file stands; -1 when unknown
  std::int64_t windowStart = 0;
  std::size_t windowLength = 0;
  ReadFailure failure;
  std::uint8_t window[kWindowSize] = {};
};

// A file read forward from where it stands; it stays open (its opener
// closes it).
class FileStream final : public ByteStream {
 public:
  explicit FileStream(std::FILE* file) : file(file) {}
  std::size_t read(std::uint8_t* out, std::size_t count, int& error) override;

 private:
  std::FILE* file;
};

#endif
