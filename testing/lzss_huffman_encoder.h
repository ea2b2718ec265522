// For the tests, the fuzz corpus and the benchmark: bytes coded as LZSS
// with adaptive Huffman codes (input/lzss_huffman.h), as TD0's advanced
// kind stores them. It copies whatever repeats within the last 4096 bytes,
// so a decoder's copies, short and long, near and far, are all taken.
#ifndef D88CUT_TESTING_LZSS_HUFFMAN_ENCODER_H
#define D88CUT_TESTING_LZSS_HUFFMAN_ENCODER_H

#include "builder/d88_builder.h"

Bytes encodeLzssHuffman(const Bytes& plain);
// count bytes of byte, coded as it and copies of the byte before: a large
// stream (a bomb) made without holding it.
Bytes encodeLzssHuffmanRun(std::uint8_t byte, std::size_t count);

#endif
