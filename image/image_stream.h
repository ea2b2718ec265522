// ImageStream: a read-only image, from a regular file or from a stream.
//
// A regular file is read through a window of its own. A seek is only a new
// position; a read inside the window makes no system call, and a read
// outside it refills the window from that position with one seek and one
// read. Anything else (a pipe, a character device, a file that claims a
// size of 0) is read once, to its end, into memory owned by the stream, up
// to kStreamLimit bytes.
//
// An error of the file (anything but its end) makes a read return short,
// as the end would; the first such error is kept with its position.
#ifndef D88CUT_IMAGE_IMAGE_STREAM_H
#define D88CUT_IMAGE_IMAGE_STREAM_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

class ImageStream {
 public:
  // Large enough for a track of 18 sectors of 256 bytes and the next two.
  static constexpr std::size_t kWindowSize = 16384;
  // 64 disks of the largest real media, with room to spare.
  static constexpr std::int64_t kStreamLimit = std::int64_t{256} << 20;

  ImageStream() noexcept = default;
  ~ImageStream() { close(); }
  ImageStream(const ImageStream&) = delete;
  ImageStream& operator=(const ImageStream&) = delete;

  // Closes any open image first. Returns false iff path cannot be opened,
  // its first bytes cannot be read, or it is a stream of more than
  // kStreamLimit bytes; openError() and tooLarge() then say why.
  bool open(const char* path);
  // A source of bytes read once, to its end, as a stream is: read puts up
  // to count bytes at out and returns how many; fewer at the end, or on an
  // error, which it sets as *error (an errno value).
  struct Reader {
    void* context;
    std::size_t (*read)(void* context, std::uint8_t* out, std::size_t count, int* error);
  };
  // Closes any open image first, then holds what reader gives, as open
  // does a stream. Returns false iff it gives more than kStreamLimit bytes
  // (tooLarge()) or fails before its first byte (openError()).
  bool hold(Reader reader);
  // Closes this image and takes over other's, with its window and
  // position, so that nothing is read again; other is left closed.
  void takeOver(ImageStream& other);
  void close();
  bool isOpen() const { return file != nullptr || holding; }
  // True iff the image is held in memory (a stream, or what hold gave).
  bool isHeld() const { return holding; }

  // After a failed open: the errno of the failure, 0 when tooLarge().
  int openError() const { return failedOpenError; }
  bool tooLarge() const { return failedTooLarge; }
  // The errno of the first read error since open, or 0; and where it was.
  int readError() const { return firstReadError; }
  std::int64_t readErrorAt() const { return firstReadErrorAt; }
  // The image's size in bytes: the regular file's when it was opened, or
  // what the stream held.
  std::int64_t size() const { return imageSize; }

  // A position past the end of the file is kept: reads there return 0.
  void seek(std::int64_t to) { at = to; }
  void skip(std::uint32_t count) { at += count; }
  std::int64_t position() const { return at; }

  // Returns the bytes that arrived at out, fewer than count at the end of
  // the image or on a read error.
  std::size_t read(std::uint8_t* out, std::size_t count);

  // For tests: when set, every read of the file (not of what a stream
  // holds in memory) is first given to the hook with its position; a
  // nonzero result fails that read with that errno.
  using ReadFault = int (*)(std::int64_t position);
  static void setReadFault(ReadFault hook);

 private:
  // A stream is held in blocks, so that growing it never copies it.
  static constexpr std::size_t kBlockSize = std::size_t{1} << 20;
  using Block = std::unique_ptr<std::uint8_t[]>;

  bool openRegular(std::int64_t fileSize);
  bool holdStream();
  bool holdFrom(Reader reader);
  bool refill();
  std::size_t readHeld(std::uint8_t* out, std::size_t count);
  // One read of the file from where it stands; false on an error, whose
  // errno is kept as the first read error when none is yet.
  bool readFile(std::int64_t position, std::uint8_t* out, std::size_t count, std::size_t& got);

  std::FILE* file = nullptr;  // a regular file, read through the window
  bool holding = false;       // a stream, read into blocks
  std::vector<Block> blocks;
  std::int64_t imageSize = 0;
  std::int64_t at = 0;
  std::int64_t windowStart = 0;
  std::size_t windowLength = 0;
  int failedOpenError = 0;
  bool failedTooLarge = false;
  int firstReadError = 0;
  std::int64_t firstReadErrorAt = -1;
  std::uint8_t window[kWindowSize] = {};
};

#endif
