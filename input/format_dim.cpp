// DIM: a 256-byte header, then the tracks in track order (t = 2 C + H),
// each its sectors' bytes alone: every track of the type at its place, or
// only those the header marks present, one after another (plain_tracks.h).
// Byte 0 is the disk's type (below), bytes 1-170 mark each track present
// (1) or not, and "DIFC HEADER" stands at byte 0xAB. It records no IDs,
// deleted marks or status.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "input/disk_format.h"
#include "input/format_list.h"
#include "input/plain_tracks.h"

namespace {

constexpr std::size_t kHeaderSize = 256;
constexpr int kMapEntries = 170;
constexpr std::size_t kSignatureAt = 0xAB;

constexpr TypedGeometry kTypes[] = {
    {0x00, {77, 2, 8, 1024}},  // 2HD
    {0x01, {80, 2, 9, 1024}},  // 2HS
    {0x02, {80, 2, 15, 512}},  // 2HC
    {0x03, {80, 2, 9, 1024}},  // 2HDE
    {0x09, {80, 2, 18, 512}},  // 2HQ
    {0x11, {77, 2, 26, 256}},  // 2HD of 26 sectors of 256 bytes
};

bool recognises(const std::uint8_t* head, std::size_t available, std::int64_t /*size*/) {
  return available >= kHeaderSize && std::memcmp(head + kSignatureAt, "DIFC HEADER", 11) == 0;
}

bool read(ImageSource& source, D88Writer& disk, std::string& reason) {
  std::uint8_t head[kHeaderSize];
  if (source.readAt(0, head, sizeof head) != sizeof head) {
    reason = "its header is cut short";
    return false;
  }
  const Geometry* geometry = geometryOfType(std::begin(kTypes), std::end(kTypes), head[0]);
  if (geometry == nullptr) {
    char text[64];
    std::snprintf(text, sizeof text, "its type byte 0x%02X names no disk", head[0]);
    reason = text;
    return false;
  }
  bool present[kMapEntries] = {};
  for (int t = 0; t < geometry->cylinders * 2; ++t) present[t] = head[1 + t] != 0;
  return readMappedTracks(source, kHeaderSize, *geometry, present, disk, reason);
}

}  // namespace

const DiskFormat kDimFormat{"DIM", kGapIds | kGapDeleted | kGapStatus, recognises, read,
                            "damaged DIM image"};
