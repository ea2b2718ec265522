/*
 * Builds a D88 disk from files that store sector data alone, the geometry supplying track sizes
 * and sector IDs. readMappedTracks settles whether unmarked tracks take up room in the file,
 * checks its length and begins the disk; readPlainTracks then copies the tracks while one source
 * position moves along. The remaining functions check a geometry, look it up by type, choose its
 * media type or put it into words.
 */
#include "input/plain_tracks.h"

#include <algorithm>
#include <cstdio>

#include "image/d88_format.h"

// Tries 128 shifted by 0 to 6: 1024 gives 3 and 8192 gives 6, while 0, negative and in-between
// sizes match nothing.
int sizeCode(std::int64_t size) {
  for (int n = 0; n <= 6; ++n) {
    if (size == std::int64_t{128} << n) return n;
  }
  return -1;
}

bool fitsD88(const Geometry& geometry) {
  return geometry.heads >= 1 && geometry.heads <= 2 && geometry.cylinders >= 1 &&
         geometry.cylinders <= kTrackCount / 2 && geometry.sectors >= 1 &&
         geometry.sectors <= 255 && sizeCode(geometry.sectorSize) >= 0 &&
         sizeCode(geometry.sectorSizeOf(0)) >= 0;
}

std::uint8_t mediaOfTracks(std::int64_t trackBytes, int lastTrack) {
  if (trackBytes >= 7680) return kMedia2HD;
  // lastTrack / 2 is the last cylinder counted from 0: track 83 gives 41, still 2D, and track 84
  // gives 42, so 2DD.
  return lastTrack / 2 >= 42 ? kMedia2DD : kMedia2D;
}

std::uint8_t mediaOf(const Geometry& geometry) {
  // 26 sectors of 256 bytes make 6656 bytes a track, under the 7680 of the size test, which would
  // call such a disk 2DD.
  if (geometry.cylinders == 77) return kMedia2HD;
  return mediaOfTracks(geometry.trackBytes(), geometry.cylinders * 2 - 1);
}

std::string geometryWords(const Geometry& geometry) {
  char text[96];
  std::snprintf(text, sizeof text, "%d cylinders, %d head%s, %d sectors of %d bytes",
                geometry.cylinders, geometry.heads, geometry.heads == 1 ? "" : "s",
                geometry.sectors, geometry.sectorSize);
  return text;
}

bool readPlainTracks(ImageSource& source, std::int64_t from, const Geometry& geometry,
                     const bool* present, bool absentStored, D88Writer& disk, std::string& reason) {
  std::int64_t at = from;
  for (int c = 0; c < geometry.cylinders; ++c) {
    for (int h = 0; h < geometry.heads; ++h) {
      // Two track numbers belong to a cylinder even with one head: cylinder 3 head 0 is track 6
      // either way.
      const int track = c * 2 + h;
      if (present != nullptr && !present[track]) {
        if (absentStored) at += geometry.trackBytesOf(track);
        continue;
      }
      const int size = geometry.sectorSizeOf(track);
      const auto length = static_cast<std::size_t>(size);
      // Checks the whole track before starting it; tracks copied earlier stay in disk when this
      // fails.
      if (at + geometry.trackBytesOf(track) > source.size()) {
        char text[128];
        std::snprintf(text, sizeof text, "the file ends at byte %lld, inside cylinder %d head %d",
                      static_cast<long long>(source.size()), c, h);
        reason = text;
        return false;
      }
      disk.startTrack(track);
      for (int r = 1; r <= geometry.sectors; ++r) {
        WrittenSector sector;
        sector.c = static_cast<std::uint8_t>(c);
        sector.h = static_cast<std::uint8_t>(h);
        sector.r = static_cast<std::uint8_t>(r);
        sector.n = static_cast<std::uint8_t>(sizeCode(size));
        if (size != geometry.sectorSize) sector.density = kSingleDensity;
        if (!disk.copySector(sector, source, at, length, reason)) return false;
        at += size;
      }
    }
  }
  return true;
}

const Geometry* geometryOfType(const TypedGeometry* begin, const TypedGeometry* end,
                               std::uint8_t type) {
  const TypedGeometry* known =
      std::find_if(begin, end, [&](const TypedGeometry& each) { return each.type == type; });
  // Points into the caller's table, so it lasts no longer than that does.
  return known != end ? &known->geometry : nullptr;
}

bool readMappedTracks(ImageSource& source, std::int64_t from, const Geometry& geometry,
                      const bool* present, D88Writer& disk, std::string& reason) {
  std::int64_t tracks = 0;
  std::int64_t marked = 0;
  for (int t = 0; t < geometry.cylinders * 2; ++t) {
    if (!present[t]) continue;
    ++tracks;
    marked += geometry.trackBytesOf(t);
  }
  // A file with room for every track is read as having gaps for the unmarked ones. With 77
  // cylinders, 2 heads and 8 sectors of 1024 bytes that takes 1261568 bytes after from; 153 marked
  // tracks alone take 1253376.
  const bool everyTrack = source.size() >= from + geometry.diskBytes();
  const std::int64_t needed = from + marked;
  if (!everyTrack && needed > source.size()) {
    char text[128];
    std::snprintf(text, sizeof text, "its %lld tracks need %lld bytes, the file has %lld",
                  static_cast<long long>(tracks), static_cast<long long>(needed),
                  static_cast<long long>(source.size()));
    reason = text;
    return false;
  }
  // Begun after the check, so a file found too short here leaves disk untouched.
  disk.begin(mediaOf(geometry), false, static_cast<std::size_t>(geometry.d88Bytes()));
  return readPlainTracks(source, from, geometry, present, everyTrack, disk, reason);
}
