// The LZSS coding with adaptive Huffman codes that TD0's advanced kind
// stores its data in, the parts its decoder (lzss_huffman_stream.h) and a
// test's encoder share. The data is a stream of symbols, MSB first: 0-255
// a literal byte, 256-313 a copy of 3-60 bytes (symbol - 253) from the
// last 4096 bytes, a ring that starts as 4096 spaces with the first byte
// written at 4036. A copy's symbol is followed by its distance less one
// (0-4095): its upper 6 bits in a fixed prefix code, then the lower 6 as
// they are. The symbols' codes adapt: each symbol counted once at the
// start, each one decoded counted again, the counts halved when the root
// reaches 0x8000.
#ifndef D88CUT_INPUT_LZSS_HUFFMAN_H
#define D88CUT_INPUT_LZSS_HUFFMAN_H

#include <cstdint>

constexpr int kLzssRingSize = 4096;
constexpr int kLzssFirstWrite = 4036;  // ring size less the 60 bytes of lookahead
constexpr int kLzssShortestCopy = 3;
constexpr int kLzssLongestCopy = 60;
constexpr int kLzssSymbols = 256 + kLzssLongestCopy - kLzssShortestCopy + 1;

// The fixed prefix code of a distance's upper 6 bits: canonical, the
// values 0-63 in order taking 1 code of 3 bits, 3 of 4, 8 of 5, 12 of 6,
// 24 of 7 and 16 of 8.
struct LzssPositionCodes {
  std::uint8_t length[64];    // of each upper value's code
  std::uint8_t code[64];      // each code, left-aligned in 8 bits
  std::uint8_t upperOf[256];  // what the next 8 bits begin with, by their value
};
extern const LzssPositionCodes kLzssPositionCodes;

// The adaptive code of the symbols. Nodes 0-626 are ordered by count; a
// node's children are two neighbours, chosen by the bit read.
class AdaptiveHuffman {
 public:
  AdaptiveHuffman() { reset(); }
  void reset();

  // The next symbol, with nextBit() giving each bit (0 or 1, or -1 when
  // there is none left). Returns -1, the model unchanged, when the bits
  // end inside its code.
  template <class NextBit>
  int decode(NextBit&& nextBit) {
    int node = child[kRoot];
    while (node < kNodes) {
      const int bit = nextBit();
      if (bit < 0) return -1;
      node = child[node + bit];
    }
    const int symbol = node - kNodes;
    count(symbol);
    return symbol;
  }

  // Puts symbol's code at bits, one bit a byte from the root on, and
  // returns its length (at most kLzssSymbols); the symbol is then counted.
  int encode(int symbol, std::uint8_t* bits);

 private:
  static constexpr int kNodes = 2 * kLzssSymbols - 1;
  static constexpr int kRoot = kNodes - 1;

  // Counts symbol once more, moving each node whose count passes its
  // neighbours' up past them.
  void count(int symbol);
  // Halves every count and builds the tree anew from the symbols.
  void rebuild();

  std::uint16_t counts[kNodes + 1];  // the last one above every count
  // Of node n its parent; of symbol s (at kNodes + s) the node that holds it.
  std::int16_t parent[kNodes + kLzssSymbols];
  // Of each node its first child, or kNodes + the symbol it holds.
  std::int16_t child[kNodes];
};

#endif
