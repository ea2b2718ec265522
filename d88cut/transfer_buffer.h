#ifndef D88CUT_D88CUT_TRANSFER_BUFFER_H
#define D88CUT_D88CUT_TRANSFER_BUFFER_H

#include <cstdint>

// 40 cylinders x 2 heads x 18 sectors x 256 bytes. Every read of the tool
// goes here, from the first byte; nothing in it is cleared between reads.
constexpr int kTransferBufferSize = 40 * 2 * 18 * 256;
extern std::uint8_t transferBuffer[kTransferBufferSize];

#endif
