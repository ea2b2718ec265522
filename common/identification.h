// Which disk is the one to extract from: the label on its first sector.
#ifndef D88CUT_COMMON_IDENTIFICATION_H
#define D88CUT_COMMON_IDENTIFICATION_H

#include <cstdint>

#include "image/d88_image.h"

// The identification sector: track 0, C 0 H 0 R 1 N 1, 256 bytes.
constexpr int kIdSectorSize = 256;
// "RIV3 A-DISK" and a NUL, at bytes 240-251 of that sector.
constexpr int kLabelOffset = 240;
constexpr int kLabelSize = 12;
extern const std::uint8_t kLabel[kLabelSize];

// Reads the identification sector of the current disk into buffer, which
// must hold kIdSectorSize bytes. Returns the bytes read.
int readIdentificationSector(D88Image& image, std::uint8_t* buffer);

// True iff a sector of which `got` bytes were read carries the label.
bool carriesLabel(const std::uint8_t* sector, int got);

#endif
