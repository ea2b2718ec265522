// The hostile shapes of image: small files whose tracks make a reader walk
// far more records than the file holds, for the tests and the benchmark.
#ifndef D88CUT_BUILDER_HOSTILE_SHAPES_H
#define D88CUT_BUILDER_HOSTILE_SHAPES_H

#include <cstdint>

#include "builder/d88_builder.h"

// Little-endian stores into raw header bytes.
void putLe16(std::uint8_t* at, unsigned value);
void putLe32(std::uint8_t* at, std::uint32_t value);
// A record header C 0 H 0 R 200 N 1, sector count 65535, the data length.
void putFillerRecord(std::uint8_t* at, unsigned dataLength);

// Staggered starts: `disks` disks, each its header and `records` records of
// 16 bytes (data length 0, sector count `sectorCount`), the last record of
// each disk but the last with 688 bytes of data, so that one run of records
// threads through every later header. Track t of a disk starts at its
// record t (REQUIRES records >= 164): every track starts at a different
// record of the run, 16 bytes after the track before. Every record is
// C 0 H 0 N 1, R 200 or, when `varied`, R = its place in the run mod 256.
// At 64 disks of 1280 records, 1.35 MB.
Bytes hostileStaggered(int disks, bool varied, int records = 1280, int sectorCount = 65535);

// Past the record index: `disks` labelled disks of standardDisk(), byte 12
// of each sector holding the disk's index; on each disk every present
// track starts at one run of `filler` records (C 0 H 0 R 200 N 1, no data)
// followed by the disk's real sectors, in track order, all of sector count
// 65535. At the default filler the run is 65535 records long.
Bytes hostileLongRun(int disks, int filler = 65535 - 160 * 18);
// The same disks, each track holding only its own sectors.
Bytes plainLongRunDisks(int disks);

#endif
