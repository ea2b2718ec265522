// Which known dump an image and each of its disks is: an entry is matched
// by SHA-1 where it has one, else by CRC32 and size. A disk that matches
// only with its write-protect byte set the other way is known with that
// said (the one variant tried); a file of several disks that is unknown
// whole is known when every disk is.
#ifndef D88CUT_D88INFO_DUMP_MATCH_H
#define D88CUT_D88INFO_DUMP_MATCH_H

#include <functional>
#include <vector>

#include "d88info/image_hashes.h"
#include "d88info/known_dumps.h"

struct DumpMatch {
  const KnownDump* dump = nullptr;  // null: unknown
  bool byCrc32 = false;             // the entry has no SHA-1
  bool writeProtectDiffers = false;
};

enum class ImageKnown {
  kUnknown,     // neither the file nor any disk
  kKnown,       // the file as a whole, or its one disk
  kDisksKnown,  // every disk of the file, not the file
  kPartly,      // some disks, not all
};

struct ImageMatch {
  ImageKnown kind = ImageKnown::kUnknown;
  DumpMatch whole;  // kKnown: the file's
  std::vector<DumpMatch> disks;
  int knownDisks = 0;
  bool oneGame = false;  // kDisksKnown: every disk of one game of one list
};

// The hashes of disk i with its write-protect byte the other way; false
// when they cannot be had.
using VariantHashes = std::function<bool(int disk, ByteHashes& out)>;

// Matches hashes (complete) against known; variant is asked only for a disk
// whose variant's CRC32 and size some entry has.
void matchImage(const KnownDumps& known, const ImageHashes& hashes, const VariantHashes& variant,
                ImageMatch& out);

#endif
