// LzssHuffmanStream: the bytes that LZSS with adaptive Huffman codes
// (lzss_huffman.h) stored from a position of a source to its end, decoded
// as they are read. What it holds is fixed (the ring, the code, a window
// of the source), whatever the stream's length; a reader bounds what it
// takes (HeldSource::hold stops at 256 MiB).
#ifndef D88CUT_INPUT_LZSS_HUFFMAN_STREAM_H
#define D88CUT_INPUT_LZSS_HUFFMAN_STREAM_H

#include <cstddef>
#include <cstdint>

#include "image/image_source.h"
#include "input/lzss_huffman.h"

class LzssHuffmanStream final : public ByteStream {
 public:
  LzssHuffmanStream(ImageSource& source, std::int64_t from);

  // Fewer than count bytes only at the stream's end; error is never set
  // (a source that fails ends the stream, as its end would).
  std::size_t read(std::uint8_t* out, std::size_t count, int& error) override;

  // True iff the stream ended inside a code that began before its last
  // byte: an encoder leaves fewer than 8 bits after its last code, so the
  // data was cut short (or has bytes after its end).
  bool cutShort() const { return truncated; }
  // Where the code that was cut short began, in bytes from the stream's start.
  std::int64_t cutAt() const { return codeStart / 8; }

 private:
  // The next bit, or -1 past the source's end.
  int nextBit();
  // The next count bits as a number, or -1 past the source's end.
  int nextBits(int count);
  // Decodes the next symbol: a byte into the ring, or a copy begun.
  // False at the stream's end.
  bool decodeSymbol();

  ImageSource& source;
  std::int64_t next;  // the source's next byte to take into window
  std::int64_t streamStart;
  std::uint8_t window[4096] = {};
  std::size_t windowSize = 0;
  std::size_t windowAt = 0;
  unsigned bitsHeld = 0;  // the byte that bits come from, MSB first
  int bitsLeft = 0;
  std::int64_t bitsTaken = 0;
  std::int64_t codeStart = 0;  // in bits

  AdaptiveHuffman code;
  std::uint8_t ring[kLzssRingSize];
  unsigned ringAt = kLzssFirstWrite;
  unsigned copyFrom = 0;  // of the copy under way
  int copyLeft = 0;
  bool ended = false;
  bool truncated = false;
};

#endif
