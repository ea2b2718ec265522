// For the Linux tests: libdsk (Debian's libdsk4-dev), a second reader and
// writer of IMD and TD0, to check ours against. What it gives of a sector
// is its ID, its size, its data, whether its data has a CRC error and the
// recording mode it is found in; it keeps no deleted marks of either
// format, and its writer keeps no CRC errors.
#ifndef D88CUT_TESTING_LIBDSK_DISK_H
#define D88CUT_TESTING_LIBDSK_DISK_H

#include <string>
#include <vector>

#include "builder/d88_builder.h"

struct LibdskSector {
  int c = 0, h = 0, r = 0, n = 0;
  bool fm = false;         // found only in FM
  bool dataError = false;  // read with a data CRC error
  Bytes data;
};

struct LibdskDisk {
  std::string driver;       // "imd", "tele"
  std::string compression;  // "" or "tdlzh"
  std::vector<LibdskSector> tracks[kTrackCount];
};

// Reads the image at path as libdsk recognises it, cylinders 0-79 of both
// heads. False iff libdsk cannot open it or read a sector it lists; error
// then says how.
bool readWithLibdsk(const std::string& path, LibdskDisk& disk, std::string& error);

// Writes disk through libdsk's driver type ("imd", "tele"): each track
// formatted with its records' IDs, in FM where its first record is, and
// each record's data written. False iff libdsk refuses; error says how.
bool writeWithLibdsk(const DiskSpec& disk, const std::string& path, const char* type,
                     std::string& error);

#endif
