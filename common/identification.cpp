#include "common/identification.h"

#include <cstring>

const std::uint8_t kLabel[kLabelSize] = {'R', 'I', 'V', '3', ' ', 'A', '-', 'D', 'I', 'S', 'K', 0};

int readIdentificationSector(D88Image& image, std::uint8_t* buffer) {
  return image.readSector(0, {0, 0, 1, 1}, buffer, kIdSectorSize);
}

bool carriesLabel(const std::uint8_t* sector, int got) {
  // Fewer bytes than reach the label's end: whatever the buffer holds there
  // is left over from an earlier read.
  return got >= kLabelOffset + kLabelSize &&
         std::memcmp(sector + kLabelOffset, kLabel, kLabelSize) == 0;
}
