// Builds D88 images in memory, for tests, the fuzz corpus, the benchmark
// and the demo image. Every field can be set to a wrong value on purpose.
#ifndef D88CUT_BUILDER_D88_BUILDER_H
#define D88CUT_BUILDER_D88_BUILDER_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image/d88_format.h"

using Bytes = std::vector<std::uint8_t>;

struct SectorRecord {
  std::uint8_t c = 0, h = 0, r = 0, n = 1;
  std::uint8_t density = kDoubleDensity, deletedMark = 0, status = kStatusNormal;
  Bytes data;
  std::optional<std::uint16_t> sectorCount;  // default: records on the track
  std::optional<std::uint16_t> dataLength;   // default: data.size()
};

struct DiskSpec {
  std::string name;  // raw bytes; only the first 16 are stored
  std::uint8_t mediaType = 0;
  std::uint8_t writeProtect = 0;
  std::vector<SectorRecord> tracks[kTrackCount];          // no records: track absent
  std::optional<std::uint32_t> diskSize;                  // default: the bytes built
  std::optional<std::uint32_t> trackOffset[kTrackCount];  // default: where built
};

// The disk as bytes: header, then the present tracks in track order.
Bytes buildDisk(const DiskSpec& disk);
// The disks laid end to end.
Bytes buildImage(const std::vector<DiskSpec>& disks);

// 256 bytes (or `size`) that no other sector of a disk holds: an ASCII tag
// "T069 R15" then a pattern of the track and R.
Bytes sectorContent(int track, int r, int size = 256);

// Track t as C = t >> 1, H = t & 1, R 1..sectors of size code n, each
// holding sectorContent(t, R).
std::vector<SectorRecord> standardTrack(int track, int sectors = 18, int n = 1);

// A disk of 80 cylinders x 2 heads x 18 sectors of 256 bytes; with the label
// "RIV3 A-DISK" and a NUL at bytes 240-251 of track 0 R 1 when labelled.
DiskSpec standardDisk(bool labelled, const std::string& name = "");
void putLabel(DiskSpec& disk);

// A disk whose only sector is track 0, C 0 H 0 R 1 N 1 of 256 bytes (960
// bytes in all): it can carry the label but gives d88cut no file to cut.
DiskSpec idSectorDisk(bool labelled);

// Returns true iff the file was written whole.
bool writeBytes(const std::string& path, const Bytes& bytes);

#endif
