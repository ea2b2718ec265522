/*
 * Compresses by greedy matching: at each position the longest earlier copy found through hash
 * chains is taken, or else the byte itself. Bytes and copy lengths share one adaptive Huffman
 * alphabet, while a copy's distance follows in fixed prefix codes and six plain bits. One
 * AdaptiveHuffman and one BitWriter serve a whole stream, so symbols must be coded in stream
 * order, and finish() comes last or the final bits are lost.
 */
#include "testing/lzss_huffman_encoder.h"

#include <algorithm>
#include <vector>

#include "input/lzss_huffman.h"

namespace {

// Fills each byte from its highest bit down: the bits 1, 0, 1 and then finish() give 0xA0.
class BitWriter {
 public:
  explicit BitWriter(Bytes& out) : out(out) {}
  // Writes the last byte, its free bits zero.
  void finish() {
    if (used > 0) out.push_back(held);
  }

  void put(unsigned value, int count) {
    for (int i = count - 1; i >= 0; --i) putBit(static_cast<int>((value >> i) & 1));
  }
  void putBit(int bit) {
    held = static_cast<std::uint8_t>(held | (bit << (7 - used)));
    if (++used == 8) {
      out.push_back(held);
      held = 0;
      used = 0;
    }
  }

 private:
  Bytes& out;
  std::uint8_t held = 0;
  int used = 0;
};

void putSymbol(AdaptiveHuffman& code, BitWriter& bits, int symbol) {
  std::uint8_t path[kLzssSymbols];
  const int length = code.encode(symbol, path);
  for (int i = 0; i < length; ++i) bits.putBit(path[i]);
}

// The shortest copy is symbol 256. Distances count from 1 and are stored less one: 100 becomes 99,
// whose upper part is 1 and low six bits 35.
void putCopy(AdaptiveHuffman& code, BitWriter& bits, std::size_t length, std::size_t distance) {
  putSymbol(code, bits, static_cast<int>(256 + length - kLzssShortestCopy));
  const unsigned coded = static_cast<unsigned>(distance - 1);
  const unsigned upper = coded >> 6;
  const int prefix = kLzssPositionCodes.length[upper];
  // The table keeps its codes at the top of 8 bits; a 3-bit code is shifted down by 5.
  bits.put(kLzssPositionCodes.code[upper] >> (8 - prefix), prefix);
  bits.put(coded & 0x3F, 6);
}

}  // namespace

Bytes encodeLzssHuffman(const Bytes& plain) {
  Bytes out;
  AdaptiveHuffman code;
  BitWriter bits(out);
  // The last position of each 3-byte hash, and before each position the
  // last one of the same hash: chains searched for the longest copy.
  constexpr std::size_t kHashes = 1 << 16;
  std::vector<int> last(kHashes, -1);
  std::vector<int> before(plain.size(), -1);
  // Different triples can share a hash (00 01 00 and 00 00 10 both give 0x10), so the search
  // compares from the first byte.
  const auto hashAt = [&](std::size_t at) {
    return ((plain[at] << 8) ^ (plain[at + 1] << 4) ^ plain[at + 2]) & (kHashes - 1);
  };
  const auto remember = [&](std::size_t at) {
    if (at + 2 >= plain.size()) return;
    const std::size_t hash = hashAt(at);
    before[at] = last[hash];
    last[hash] = static_cast<int>(at);
  };
  std::size_t at = 0;
  while (at < plain.size()) {
    std::size_t bestLength = 0;
    std::size_t bestDistance = 0;
    if (at + 2 < plain.size()) {
      const std::size_t limit = std::min<std::size_t>(kLzssLongestCopy, plain.size() - at);
      int tries = 64;
      // The chain runs from the newest position back, so distances only grow and the first one
      // past the ring ends the search.
      for (int from = last[hashAt(at)]; from >= 0 && tries-- > 0; from = before[from]) {
        const std::size_t distance = at - static_cast<std::size_t>(from);
        if (distance > kLzssRingSize) break;
        // The match may run on past `at` into the bytes being coded; a decoder copying byte by
        // byte rebuilds such an overlap.
        std::size_t length = 0;
        while (length < limit && plain[from + length] == plain[at + length]) ++length;
        if (length > bestLength) {
          bestLength = length;
          bestDistance = distance;
        }
      }
    }
    if (bestLength < kLzssShortestCopy) {
      putSymbol(code, bits, plain[at]);
      remember(at);
      ++at;
      continue;
    }
    putCopy(code, bits, bestLength, bestDistance);
    // Positions inside the copy are remembered too, so that later copies can start there.
    for (std::size_t i = 0; i < bestLength; ++i) remember(at + i);
    at += bestLength;
  }
  bits.finish();
  return out;
}

// count must be at least 1: the first byte is put unconditionally, to give the copies at distance
// 1 their source.
Bytes encodeLzssHuffmanRun(std::uint8_t byte, std::size_t count) {
  Bytes out;
  AdaptiveHuffman code;
  BitWriter bits(out);
  putSymbol(code, bits, byte);
  for (std::size_t done = 1; done < count;) {
    const std::size_t length = std::min<std::size_t>(kLzssLongestCopy, count - done);
    if (length < kLzssShortestCopy) {
      putSymbol(code, bits, byte);
      ++done;
      continue;
    }
    putCopy(code, bits, length, 1);
    done += length;
  }
  bits.finish();
  return out;
}
