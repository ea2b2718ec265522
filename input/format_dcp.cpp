// DCP and DCU: a 162-byte header, then the tracks in track order
// (t = 2 C + H), each its sectors' bytes alone: every track of the type at
// its place, or only those the header marks present, one after another
// (plain_tracks.h). Byte 0 is the disk's type (below), bytes 1-160 mark
// each track present (1) or not (0), and byte 161 is 1 when every track is
// stored whatever the marks say.
// They have no signature: the type and marks are the format. They record
// no IDs, deleted marks or status.
#include <iterator>

#include "input/disk_format.h"
#include "input/format_list.h"
#include "input/plain_tracks.h"

namespace {

constexpr std::size_t kHeaderSize = 162;
constexpr int kMapEntries = 160;

constexpr TypedGeometry kTypes[] = {
    {0x01, {77, 2, 8, 1024}},  // 2HD
    {0x02, {80, 2, 15, 512}},  // 2HC
    {0x03, {80, 2, 18, 512}},  // 2HQ
    {0x04, {80, 2, 8, 512}},   // 2DD, 8 sectors
    {0x05, {80, 2, 9, 512}},   // 2DD, 9 sectors
    {0x08, {80, 2, 9, 1024}},  // 2HD, 9 sectors
    // 2HD of 26 sectors of 256 bytes; the first with its track 0 of 26
    // sectors of 128 bytes in FM, as the disks of the BASIC are laid out.
    {0x11, {77, 2, 26, 256, 128}},
    {0x19, {80, 2, 16, 256}},  // 2DD of 256-byte sectors
    {0x21, {77, 2, 26, 256}},
};

const Geometry* geometryOf(std::uint8_t type) {
  return geometryOfType(std::begin(kTypes), std::end(kTypes), type);
}

bool recognises(const std::uint8_t* head, std::size_t available, std::int64_t /*size*/) {
  if (available < kHeaderSize || geometryOf(head[0]) == nullptr || head[161] > 1) return false;
  int marked = 0;
  for (int t = 0; t < kMapEntries; ++t) {
    if (head[1 + t] > 1) return false;
    marked += head[1 + t];
  }
  return marked > 0 || head[161] == 1;
}

bool read(ImageSource& source, D88Writer& disk, std::string& reason) {
  std::uint8_t head[kHeaderSize];
  if (source.readAt(0, head, sizeof head) != sizeof head) {
    reason = "its header is cut short";
    return false;
  }
  const Geometry& geometry = *geometryOf(head[0]);
  bool present[kMapEntries] = {};
  for (int t = 0; t < geometry.cylinders * 2; ++t) present[t] = head[161] == 1 || head[1 + t] == 1;
  return readMappedTracks(source, kHeaderSize, geometry, present, disk, reason);
}

}  // namespace

const DiskFormat kDcpFormat{"DCP", kGapIds | kGapDeleted | kGapStatus, recognises, read,
                            "damaged DCP image"};
