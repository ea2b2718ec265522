// The line -l prints for each file a disk would give, instead of cutting it.
#ifndef D88CUT_D88CUT_FILE_LISTING_H
#define D88CUT_D88CUT_FILE_LISTING_H

#include <cstdio>
#include <string>

#include "image/d88_format.h"

// What the listing line of one file says.
struct FileListing {
  const std::string* path;
  int track, c, h, r, length;
  int got, wanted;              // the bytes the run read, of those it asked for
  const SectorHeader* flagged;  // the first flagged sector it read; null when none
  const char* refusal;          // why the file would not be written; null when it would
};

// Prints to out "PATH: LENGTH bytes from track T (C c H h R r)", then
// ", short: GOT of WANTED bytes" when only part of the run reads or
// ", absent" when none of it does, ", flagged C c H h R r" for a flagged
// sector, and ", not written: REASON" for a refusal. Control bytes of PATH
// are shown as \xHH.
void printFileListing(std::FILE* out, const FileListing& listing);

#endif
