// The state of one run of d88info, owned by one object: its options, the
// path being reported and the report of the disk being read. runD88Info
// builds one and passes it down; gDiskImage stays the program's one reader.
#ifndef D88CUT_D88INFO_INFO_RUN_H
#define D88CUT_D88INFO_INFO_RUN_H

#include "d88info/disk_report.h"
#include "d88info/dump_match.h"
#include "d88info/image_hashes.h"
#include "d88info/info_options.h"
#include "d88info/known_dumps.h"
#include "input/path_images.h"

struct InfoRun {
  InfoOptions options;
  // The images the path being reported names; gDiskImage reads them.
  PathImages input;
  DiskReport report;
  // --hash: the hashes of the image being reported.
  ImageHasher hasher;
  ImageHashes hashes;
  // --dat: the lists read, and what they say of the image being reported.
  KnownDumps known;
  ImageMatch match;
};

#endif
