/*
 * Finds the disks of an image by chaining through their headers: the size field of one gives the
 * start of the next. Both forms of open() drop what belonged to the previous source before
 * recordDisks() fills diskStart from the new one. selectDisk() then reads the chosen header again
 * and copies its fields into the members that the accessors answer from.
 */
#include "image/d88_image.h"

#include <cstring>
#include <utility>

D88Image gDiskImage;

D88Image::D88Image() noexcept
    : currentIndex(-1),
      foundDisks(0),
      firstSector(1),
      lastSector(16),
      diskStart{},
      diskSize(0),
      currentStart(0),
      trackOffset{},
      currentMediaType(-1),
      currentWriteProtect(0),
      currentName{} {}

D88Image::~D88Image() { open(nullptr); }

bool D88Image::open(const char* path) {
  source.reset();
  opening = SourceOpening{};
  recordIndex.reset(indexCapacity);
  for (TrackIds& ids : trackIds) ids.clear();
  foundDisks = 0;
  currentIndex = -1;
  currentMediaType = -1;
  if (path == nullptr) {
    return true;
  }
  clearSelection();
  source = openPathSource(path, opening);
  if (!source) {
    return false;
  }
  recordDisks();
  return true;
}

bool D88Image::open(std::unique_ptr<ImageSource> given) {
  // nullptr converts to const char* without a user-defined conversion, so this picks the path
  // overload, which closes the old image, and does not recurse.
  open(nullptr);
  clearSelection();
  if (!given) {
    return false;
  }
  source = std::move(given);
  recordDisks();
  return true;
}

void D88Image::recordDisks() {
  // A header is accepted on its length alone. A disk size of 0 makes the
  // next step read the same header again, up to the limit of 64 disks.
  std::int64_t position = 0;
  int count = 0;
  while (count < kMaxDisks) {
    // Written before the header is known to be there; a slot whose read fails stays outside
    // foundDisks, so selectDisk() and diskOffset() refuse it.
    diskStart[count] = position;
    std::uint8_t header[kDiskHeaderSize];
    if (readAt(position, header, sizeof header) != sizeof header) {
      break;
    }
    // With sizes 1000 and 688 the starts are 0, 1000 and then 1688, where a short read ends the
    // list at two disks.
    position += readLe32(header + kDiskSizeOffset);
    ++count;
  }
  foundDisks = count;
}

void D88Image::clearSelection() {
  currentStart = -1;
  currentIndex = -1;
  currentMediaType = -1;
  currentWriteProtect = 0;
  diskSize = 0;
  std::memset(currentName, 0, sizeof currentName);
}

bool D88Image::selectDisk(int index) {
  if (!source) {
    return false;
  }
  // Cleared ahead of the range check and the read, so that either failure leaves no disk current.
  clearSelection();
  if (index < 0 || index >= foundDisks) {
    return false;
  }
  std::uint8_t bytes[kDiskHeaderSize];
  if (readAt(diskStart[index], bytes, sizeof bytes) != sizeof bytes) {
    return false;
  }
  const DiskHeader header = DiskHeader::decode(bytes);
  std::memcpy(trackOffset, header.trackOffset, sizeof trackOffset);
  std::memcpy(currentName, header.name, sizeof currentName);
  currentMediaType = header.mediaType;
  currentWriteProtect = header.writeProtect;
  diskSize = header.diskSize;
  currentStart = diskStart[index];
  currentIndex = index;
  return true;
}

std::int64_t D88Image::diskOffset(int index) const {
  return index >= 0 && index < foundDisks ? diskStart[index] : -1;
}

std::uint32_t D88Image::currentTrackOffset(int track) const {
  return track >= 0 && track < kTrackCount ? trackOffset[track] : 0;
}
