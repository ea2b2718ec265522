// ImageSource: the bytes of an image as the reader reads them, wherever
// they come from (a file read through a window, bytes held in memory, a
// test's source that fails where it is told to). The reader reads only
// through a source, at the positions it asks for.
//
// ByteStream: bytes read once, forward, to their end (a pipe, a device, an
// archive member), from which a source is held.
#ifndef D88CUT_IMAGE_IMAGE_SOURCE_H
#define D88CUT_IMAGE_IMAGE_SOURCE_H

#include <cstddef>
#include <cstdint>

// A read that failed: its errno value (0: none) and the position where the
// bytes stopped arriving.
struct ReadFailure {
  int error = 0;
  std::int64_t at = -1;
};

class ImageSource {
 public:
  virtual ~ImageSource() = default;
  // The image's size in bytes.
  virtual std::int64_t size() const = 0;
  // Puts the bytes from position on at out and returns how many arrived:
  // count, or fewer at the end of the image or on a read error. A position
  // below 0 or past the end gives 0.
  virtual std::size_t readAt(std::int64_t position, std::uint8_t* out, std::size_t count) = 0;
  // The first read error since the source was made, or error 0.
  virtual ReadFailure firstFailure() const = 0;
};

// Another source read through, not owned: for a caller that goes on with
// it after the reader has closed.
class SourceView final : public ImageSource {
 public:
  explicit SourceView(ImageSource& of) : of(of) {}
  std::int64_t size() const override { return of.size(); }
  std::size_t readAt(std::int64_t position, std::uint8_t* out, std::size_t count) override {
    return of.readAt(position, out, count);
  }
  ReadFailure firstFailure() const override { return of.firstFailure(); }

 private:
  ImageSource& of;
};

class ByteStream {
 public:
  virtual ~ByteStream() = default;
  // Puts up to count bytes at out and returns how many: fewer at the end,
  // or on an error, which it then sets (an errno value).
  virtual std::size_t read(std::uint8_t* out, std::size_t count, int& error) = 0;
};

#endif
