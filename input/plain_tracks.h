// Tracks stored as their sectors' bytes alone, one after another (FDI,
// raw dumps, DIM, DCP/DCU): the geometry gives every ID.
#ifndef D88CUT_INPUT_PLAIN_TRACKS_H
#define D88CUT_INPUT_PLAIN_TRACKS_H

#include <cstdint>
#include <string>

#include "image/image_source.h"
#include "input/d88_writer.h"

struct Geometry {
  int cylinders;
  int heads;
  int sectors;     // a track
  int sectorSize;  // bytes: 128 << N
  // When not 0, the sectors of track 0 (cylinder 0 head 0) are of this
  // size instead, recorded in FM: the system track of a disk whose other
  // tracks are MFM.
  int firstTrackSectorSize = 0;
  int sectorSizeOf(int track) const {
    return track == 0 && firstTrackSectorSize != 0 ? firstTrackSectorSize : sectorSize;
  }
  // The data of a track but track 0, and of track.
  std::int64_t trackBytes() const { return std::int64_t{sectors} * sectorSize; }
  std::int64_t trackBytesOf(int track) const { return std::int64_t{sectors} * sectorSizeOf(track); }
  std::int64_t diskBytes() const {
    return trackBytes() * (cylinders * heads - 1) + trackBytesOf(0);
  }
  // The bytes of the same disk in the D88 form.
  std::int64_t d88Bytes() const {
    return 688 + diskBytes() + std::int64_t{16} * sectors * cylinders * heads;
  }
};

// N of a sector of size bytes (128 << N), or -1 when size is no such size
// up to 8192.
int sizeCode(std::int64_t size);
// True iff every number lies where a D88 disk can hold it: 1-82
// cylinders (1-164 tracks), 1-2 heads, 1-255 sectors of 128 << N bytes
// (track 0's too).
bool fitsD88(const Geometry& geometry);
// The D88 media type of a disk of this geometry: 2HD for tracks of 7.5
// KiB or more or for 77 cylinders (the 2HD disks of 26 sectors of 256
// bytes), 2DD for more than 42 cylinders, else 2D.
std::uint8_t mediaOf(const Geometry& geometry);
// The same of a disk whose largest track holds trackBytes of data and
// whose last track is lastTrack (t = 2 C + H).
std::uint8_t mediaOfTracks(std::int64_t trackBytes, int lastTrack);
// "77 cylinders, 2 heads, 8 sectors of 1024 bytes"
std::string geometryWords(const Geometry& geometry);

// REQUIRES: fitsD88(geometry). Reads the tracks of geometry (t = 2 C + H)
// that present marks (every track when it is null) from position from on,
// in track order, into disk. The bytes of a track not marked are in the
// file too when absentStored, else not. Returns false iff the file ends
// before them (reason says so).
bool readPlainTracks(ImageSource& source, std::int64_t from, const Geometry& geometry,
                     const bool* present, bool absentStored, D88Writer& disk, std::string& reason);

// A geometry named by a format's type byte (DIM, DCP/DCU).
struct TypedGeometry {
  std::uint8_t type;
  Geometry geometry;
};
// The geometry of type in [begin, end), or nullptr.
const Geometry* geometryOfType(const TypedGeometry* begin, const TypedGeometry* end,
                               std::uint8_t type);

// REQUIRES: fitsD88(geometry). The tracks present marks, stored from
// position from on: a file that holds every track of the geometry keeps
// each at its place, those not marked too (they are not read); a shorter
// one holds the marked tracks alone, one after another. Checks that the
// file holds them, then begins disk and reads them. False when it does not
// (reason: "its 153 tracks need 1253538 bytes, the file has 20000").
bool readMappedTracks(ImageSource& source, std::int64_t from, const Geometry& geometry,
                      const bool* present, D88Writer& disk, std::string& reason);

#endif
