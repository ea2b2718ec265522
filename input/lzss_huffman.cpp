/*
 * Holds the two codes of the LZSS stream: a fixed prefix code for distances, built as a table, and
 * a symbol code that adapts as it is used. The adaptive tree lives in three arrays that must
 * agree: counts in rising order, each node's first child, and each node's or symbol's parent.
 * Encoding and decoding both end by counting the symbol, so two models that start alike and see
 * the same symbols stay alike.
 */
#include "input/lzss_huffman.h"

#include <cstring>

namespace {

constexpr std::uint16_t kCountCeiling = 0x8000;

// Codes of one length are consecutive, and the shift moves on to the next length. Value 0 gets
// 000, so bytes 0x00-0x1F map to it; the code then goes from 1 to 2, and values 1-3 get 0010, 0011
// and 0100, starting at 0x20, 0x30 and 0x40. The codes together fill all 256 entries.
constexpr LzssPositionCodes makePositionCodes() noexcept {
  // How many upper values take a code of each length, 0 to 8 bits.
  constexpr int kCodesOfLength[9] = {0, 0, 0, 1, 3, 8, 12, 24, 16};
  LzssPositionCodes codes{};
  int upper = 0;
  unsigned code = 0;
  for (int length = 3; length <= 8; ++length, code <<= 1) {
    for (int i = 0; i < kCodesOfLength[length]; ++i, ++upper, ++code) {
      const unsigned first = code << (8 - length);
      codes.length[upper] = static_cast<std::uint8_t>(length);
      codes.code[upper] = static_cast<std::uint8_t>(first);
      for (unsigned rest = 0; rest < (1U << (8 - length)); ++rest) {
        codes.upperOf[first | rest] = static_cast<std::uint8_t>(upper);
      }
    }
  }
  return codes;
}

}  // namespace

constexpr LzssPositionCodes kLzssPositionCodes = makePositionCodes();

void AdaptiveHuffman::reset() {
  for (int s = 0; s < kLzssSymbols; ++s) {
    counts[s] = 1;
    child[s] = static_cast<std::int16_t>(kNodes + s);
    parent[kNodes + s] = static_cast<std::int16_t>(s);
  }
  for (int first = 0, node = kLzssSymbols; node < kNodes; first += 2, ++node) {
    counts[node] = static_cast<std::uint16_t>(counts[first] + counts[first + 1]);
    child[node] = static_cast<std::int16_t>(first);
    parent[first] = parent[first + 1] = static_cast<std::int16_t>(node);
  }
  // Stands above the root's highest count, 0x8000, so the scans in count() stop here without a
  // bounds test.
  counts[kNodes] = 0xFFFF;
  // Node 0 is never a parent, so 0 marks the end of the climb in count().
  parent[kRoot] = 0;
}

void AdaptiveHuffman::rebuild() {
  int leaves = 0;
  for (int node = 0; node < kNodes; ++node) {
    if (child[node] >= kNodes) {
      // Rounding up keeps every count at least 1 (1 stays 1, 5 becomes 3), and the leaves stay in
      // order.
      counts[leaves] = static_cast<std::uint16_t>((counts[node] + 1) / 2);
      child[leaves] = child[node];
      ++leaves;
    }
  }
  // Joins the two lowest nodes left, from the bottom up, each parent put
  // where its count keeps the order.
  for (int first = 0, node = kLzssSymbols; node < kNodes; first += 2, ++node) {
    // As no count is 0, the sum exceeds both children's counts, so the parent always lands above
    // them.
    const unsigned sum = counts[first] + counts[first + 1];
    int at = node;
    while (sum < counts[at - 1]) --at;
    const std::size_t moved = static_cast<std::size_t>(node - at);
    std::memmove(&counts[at + 1], &counts[at], moved * sizeof counts[0]);
    std::memmove(&child[at + 1], &child[at], moved * sizeof child[0]);
    counts[at] = static_cast<std::uint16_t>(sum);
    child[at] = static_cast<std::int16_t>(first);
  }
  // Parents are set only now, because the moves above shift nodes while the tree is being joined.
  for (int node = 0; node < kNodes; ++node) {
    const int first = child[node];
    parent[first] = static_cast<std::int16_t>(node);
    if (first < kNodes) parent[first + 1] = static_cast<std::int16_t>(node);
  }
}

void AdaptiveHuffman::count(int symbol) {
  if (counts[kRoot] == kCountCeiling) rebuild();
  int node = parent[kNodes + symbol];
  do {
    const std::uint16_t raised = ++counts[node];
    // With counts 3, 3, 3, 5, raising the first to 4 swaps it with the third, giving 3, 3, 4, 5. A
    // parent's count is at least the raised one, as the sibling counts at least 1, so a node never
    // swaps with its own parent.
    if (raised > counts[node + 1]) {
      // Swaps node with the last one of a lower count.
      int last = node + 1;
      while (raised > counts[last + 1]) ++last;
      counts[node] = counts[last];
      counts[last] = raised;
      const int mine = child[node];
      const int theirs = child[last];
      parent[mine] = static_cast<std::int16_t>(last);
      if (mine < kNodes) parent[mine + 1] = static_cast<std::int16_t>(last);
      parent[theirs] = static_cast<std::int16_t>(node);
      if (theirs < kNodes) parent[theirs + 1] = static_cast<std::int16_t>(node);
      child[last] = static_cast<std::int16_t>(mine);
      child[node] = static_cast<std::int16_t>(theirs);
      node = last;
    }
    node = parent[node];
  } while (node != 0);
}

int AdaptiveHuffman::encode(int symbol, std::uint8_t* bits) {
  // The path from the symbol's node up: an odd node is a second child.
  int length = 0;
  for (int node = parent[kNodes + symbol]; node != kRoot; node = parent[node]) {
    bits[length++] = static_cast<std::uint8_t>(node & 1);
  }
  for (int i = 0, j = length - 1; i < j; ++i, --j) {
    const std::uint8_t bit = bits[i];
    bits[i] = bits[j];
    bits[j] = bit;
  }
  // Must follow the collecting of the bits, since counting can move the symbol to another code.
  count(symbol);
  return length;
}
