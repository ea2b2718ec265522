// FDI: a header of at least 32 bytes, then the tracks' sectors in
// cylinder, head, sector order. Its little-endian 32-bit fields:
//   0 zero, 4 the drive type, 8 the header's size, 12 the data's size,
//   16 bytes a sector, 20 sectors a track, 24 heads, 28 cylinders.
// It records no IDs, deleted marks or status.
#include <cstdio>

#include "image/d88_format.h"
#include "input/disk_format.h"
#include "input/format_list.h"
#include "input/plain_tracks.h"

namespace {

constexpr std::size_t kFieldsSize = 32;

Geometry geometryOf(const std::uint8_t* head) {
  const auto field = [&](int at) {
    const std::uint32_t value = readLe32(head + at);
    return value > 0xFFFF ? 0x10000 : static_cast<int>(value);  // too large either way
  };
  return Geometry{field(28), field(24), field(20), field(16)};
}

bool recognises(const std::uint8_t* head, std::size_t available, std::int64_t /*size*/) {
  if (available < kFieldsSize || readLe32(head) != 0) return false;
  const std::uint32_t headerSize = readLe32(head + 8);
  const Geometry geometry = geometryOf(head);
  // Its header's sizes hold together; the counts are checked on reading.
  return headerSize >= kFieldsSize && headerSize % 256 == 0 && sizeCode(geometry.sectorSize) >= 0 &&
         geometry.heads >= 1 && geometry.heads <= 2;
}

bool read(ImageSource& source, D88Writer& disk, std::string& reason) {
  std::uint8_t head[kFieldsSize];
  if (source.readAt(0, head, sizeof head) != sizeof head) {
    reason = "its header is cut short";
    return false;
  }
  const Geometry geometry = geometryOf(head);
  if (!fitsD88(geometry)) {
    reason = "its header's " + geometryWords(geometry) + " do not fit a disk";
    return false;
  }
  const std::int64_t start = readLe32(head + 8);
  const std::int64_t needed = start + geometry.diskBytes();
  if (needed > source.size()) {
    char text[160];
    std::snprintf(text, sizeof text, "its header's %s need %lld bytes, the file has %lld",
                  geometryWords(geometry).c_str(), static_cast<long long>(needed),
                  static_cast<long long>(source.size()));
    reason = text;
    return false;
  }
  disk.begin(mediaOf(geometry), false, static_cast<std::size_t>(geometry.d88Bytes()));
  return readPlainTracks(source, start, geometry, nullptr, false, disk, reason);
}

}  // namespace

const DiskFormat kFdiFormat{"FDI", kGapIds | kGapDeleted | kGapStatus, recognises, read,
                            "damaged FDI image"};
