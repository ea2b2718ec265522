// ImageStream: a read-only file read through a window of its own. A seek is
// only a new position; a read inside the window makes no system call, and a
// read outside it refills the window from that position with one seek and
// one read. The reader seeks to the start of a track for every sector, so
// this is what keeps the cost of a run near that of reading it once.
#ifndef D88CUT_IMAGE_IMAGE_STREAM_H
#define D88CUT_IMAGE_IMAGE_STREAM_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

class ImageStream {
 public:
  // Large enough for a track of 18 sectors of 256 bytes and the next two.
  static constexpr std::size_t kWindowSize = 16384;

  ImageStream() noexcept = default;
  ~ImageStream() { close(); }
  ImageStream(const ImageStream&) = delete;
  ImageStream& operator=(const ImageStream&) = delete;

  // Closes any open file first. Returns false iff path cannot be opened.
  bool open(const char* path);
  void close();
  bool isOpen() const { return file != nullptr; }

  // A position past the end of the file is kept: reads there return 0.
  void seek(std::int64_t to) { at = to; }
  void skip(std::uint32_t count) { at += count; }
  std::int64_t position() const { return at; }

  // Returns the bytes that arrived at out, fewer than count at the end of
  // the file.
  std::size_t read(std::uint8_t* out, std::size_t count);

 private:
  bool refill();

  std::FILE* file = nullptr;
  std::int64_t at = 0;
  std::int64_t windowStart = 0;
  std::size_t windowLength = 0;
  std::uint8_t window[kWindowSize] = {};
};

#endif
