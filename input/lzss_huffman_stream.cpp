/*
 * Decodes the compressed stream on demand into the bytes a caller asks for. Bits come from a
 * refilled window, a symbol becomes a pending copy within the ring, and the read loop carries that
 * copy out. A copy left unfinished when the caller's buffer is full goes on at the next call, so
 * the size of the reads does not change the result.
 */
#include "input/lzss_huffman_stream.h"

#include <algorithm>
#include <cstring>

LzssHuffmanStream::LzssHuffmanStream(ImageSource& source, std::int64_t from)
    : source(source), next(from), streamStart(from) {
  std::memset(ring, ' ', sizeof ring);
}

int LzssHuffmanStream::nextBit() {
  if (bitsLeft == 0) {
    if (windowAt == windowSize) {
      windowSize = source.readAt(next, window, sizeof window);
      windowAt = 0;
      next += static_cast<std::int64_t>(windowSize);
      if (windowSize == 0) return -1;
    }
    bitsHeld = window[windowAt++];
    bitsLeft = 8;
  }
  --bitsLeft;
  ++bitsTaken;
  return static_cast<int>((bitsHeld >> bitsLeft) & 1);
}

int LzssHuffmanStream::nextBits(int count) {
  int value = 0;
  for (int i = 0; i < count; ++i) {
    const int bit = nextBit();
    if (bit < 0) return -1;
    value = (value << 1) | bit;
  }
  return value;
}

bool LzssHuffmanStream::decodeSymbol() {
  codeStart = bitsTaken;
  const int symbol = code.decode([this] { return nextBit(); });
  int distance = 0;
  if (symbol >= 256) {
    distance = -1;
    const int first = nextBits(8);
    if (first >= 0) {
      const int upper = kLzssPositionCodes.upperOf[first];
      // Code and low bits take length + 6 bits, of which 8 are read. For 0x25 the code is 0010
      // (upper 1, length 4), so 2 more are needed; if they are 10, the low six are 010110 and the
      // distance is 64 + 22 = 86.
      const int extra = kLzssPositionCodes.length[upper] - 2;
      const int rest = nextBits(extra);
      if (rest >= 0) distance = (upper << 6) | (((first << extra) | rest) & 0x3F);
    }
  }
  if (symbol < 0 || distance < 0) {
    // The last byte's bits after the last code are zeros; a code that
    // begins before that byte and does not end was cut short.
    const std::int64_t bits = (source.size() - streamStart) * 8;
    // In a stream of 3 bytes, an unfinished code from bit 16 counts as cut short, one from bit 17
    // as padding.
    truncated = bits - codeStart >= 8;
    ended = true;
    return false;
  }
  if (symbol < 256) {
    // A literal becomes a copy of one byte onto itself, so read() needs only one path.
    copyFrom = ringAt;
    ring[ringAt] = static_cast<std::uint8_t>(symbol);
    copyLeft = 1;
    return true;
  }
  // The mask wraps positions below 0: from 10 with distance 20, -11 becomes 4085.
  copyFrom = (ringAt - static_cast<unsigned>(distance) - 1) & (kLzssRingSize - 1);
  copyLeft = symbol - 256 + kLzssShortestCopy;
  return true;
}

std::size_t LzssHuffmanStream::read(std::uint8_t* out, std::size_t count, int& /*error*/) {
  std::size_t done = 0;
  while (done < count) {
    if (copyLeft == 0 && (ended || !decodeSymbol())) break;
    // A copy may overlap the bytes it writes: each is read once written.
    // Held in locals, which the writes through out cannot alias.
    const std::size_t chunk = std::min(count - done, static_cast<std::size_t>(copyLeft));
    unsigned from = copyFrom;
    unsigned to = ringAt;
    // With distance 0 the source is the byte just written, so the copy repeats it.
    for (std::size_t i = 0; i < chunk; ++i) {
      const std::uint8_t byte = ring[from];
      ring[to] = byte;
      out[done + i] = byte;
      from = (from + 1) & (kLzssRingSize - 1);
      to = (to + 1) & (kLzssRingSize - 1);
    }
    copyFrom = from;
    ringAt = to;
    copyLeft -= static_cast<int>(chunk);
    done += chunk;
  }
  return done;
}
