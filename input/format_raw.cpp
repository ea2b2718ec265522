// Raw dumps: the sectors' bytes alone, in cylinder, head, sector order,
// known only by a size that fits one geometry of the table below. A size
// that fits several is named, never guessed. HDM is the dump of a 2HD disk
// of 77 cylinders and 8 sectors of 1024 bytes. They record no IDs, deleted
// marks or status.
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "input/disk_format.h"
#include "input/format_list.h"
#include "input/plain_tracks.h"

namespace {

constexpr Geometry kHdm{77, 2, 8, 1024};
// The dumps of the disks these images come from, besides HDM.
constexpr Geometry kRawGeometries[] = {
    {80, 2, 18, 512},  // 2HD, 1.44 MB
    {80, 2, 15, 512},  // 2HD, 1.2 MB
    {80, 2, 9, 512},   // 2DD, 720 KB
    {80, 2, 18, 256},  // 2DD of 256-byte sectors
    {80, 2, 8, 512},   // 2DD, 640 KB
    {80, 2, 16, 256},  // 2DD of 256-byte sectors
    {40, 2, 9, 512},   // 2D, 360 KB
    {40, 2, 8, 512},   // 2D, 320 KB
    {40, 2, 16, 256},  // 2D of 256-byte sectors
};

bool isHdm(const std::uint8_t* /*head*/, std::size_t /*available*/, std::int64_t size) {
  return size == kHdm.diskBytes();
}

bool readHdm(ImageSource& source, D88Writer& disk, std::string& reason) {
  disk.begin(mediaOf(kHdm), false, static_cast<std::size_t>(kHdm.d88Bytes()));
  return readPlainTracks(source, 0, kHdm, nullptr, false, disk, reason);
}

bool isRaw(const std::uint8_t* /*head*/, std::size_t /*available*/, std::int64_t size) {
  return std::any_of(std::begin(kRawGeometries), std::end(kRawGeometries),
                     [&](const Geometry& geometry) { return size == geometry.diskBytes(); });
}

bool readRaw(ImageSource& source, D88Writer& disk, std::string& reason) {
  const Geometry* found = nullptr;
  std::string fits;
  int count = 0;
  for (const Geometry& geometry : kRawGeometries) {
    if (source.size() != geometry.diskBytes()) continue;
    found = &geometry;
    fits += (count++ == 0 ? "" : " or ") + geometryWords(geometry);
  }
  if (count != 1) {
    char text[64];
    std::snprintf(text, sizeof text, "%lld bytes fit %d geometries (",
                  static_cast<long long>(source.size()), count);
    reason = text + fits + "), not guessed";
    return false;
  }
  disk.begin(mediaOf(*found), false, static_cast<std::size_t>(found->d88Bytes()));
  return readPlainTracks(source, 0, *found, nullptr, false, disk, reason);
}

}  // namespace

const DiskFormat kHdmFormat{"HDM", kGapIds | kGapDeleted | kGapStatus, isHdm, readHdm,
                            "damaged HDM image"};
const DiskFormat kRawFormat{"raw", kGapIds | kGapDeleted | kGapStatus, isRaw, readRaw,
                            "raw dump not read"};
