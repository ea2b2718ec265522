// For the tests, the fuzz corpus and the benchmark: a built disk written
// in each format the input layer reads besides D88, as that format lays
// it out (input/format_*.cpp). The formats that store tracks alone take
// the disk's tracks 0 to 2 * cylinders - 1 in order, each its records' data
// in order; the others keep each record's ID and flags.
#ifndef D88CUT_TESTING_FORMAT_WRITERS_H
#define D88CUT_TESTING_FORMAT_WRITERS_H

#include "builder/d88_builder.h"

// FDI of cylinders x 2 heads x sectors of sectorSize bytes.
Bytes writeFdi(const DiskSpec& disk, int cylinders, int sectors, int sectorSize);
// A raw dump: the tracks' data alone, of cylinders x 2 heads.
Bytes writeRaw(const DiskSpec& disk, int cylinders);
// NFD, revision 0 or 1; in revision 1 a record with a data CRC error is
// stored with a retry's copy of its data (one byte differs), and its track
// with a diagnostic and its copy.
Bytes writeNfd(const DiskSpec& disk, int revision);
// FDD (Virtual98); a sector whose bytes are all one value is stored as
// that fill byte alone.
Bytes writeFdd(const DiskSpec& disk);
// DIM of the type byte, its tracks 0 to 2 * cylinders - 1 that hold records
// marked present; when trackBytes is not 0, every track is stored, one
// without records as that many zeros.
Bytes writeDim(const DiskSpec& disk, std::uint8_t type, int cylinders, std::size_t trackBytes = 0);
// DCP of the type byte, the same tracks marked present, stored the same.
Bytes writeDcp(const DiskSpec& disk, std::uint8_t type, int cylinders, std::size_t trackBytes = 0);

// IMD: each track in the density of its first record, its records' IDs,
// deleted marks and data CRC errors; a sector whose bytes are all one
// value is stored compressed.
Bytes writeImd(const DiskSpec& disk);

// TD0, its plain kind: each track in the density of its first record, its
// records' IDs, deleted marks and data CRC errors, the check bytes set; a
// sector of zeros marked as one the dump skipped, without its data; a sector of one 2-byte
// pattern stored as that pattern, every other one as runs of bytes, the
// rest as they are.
Bytes writeTd0(const DiskSpec& disk);
// TD0, its advanced kind: the same, all after the header coded as LZSS
// with adaptive Huffman codes.
Bytes writeTd0Advanced(const DiskSpec& disk);

#endif
