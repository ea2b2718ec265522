// d88info over many files: each PATH, and with -r every file under each
// folder PATH, in a stable order (CollectionWalk's). With --summary the
// images are read by several threads and each summary is printed, in that
// order, as soon as those before it are: at most a small window of them
// waits, whatever the number of files. A file that cannot be read is
// reported and the scan goes on.
#ifndef D88CUT_D88INFO_COLLECTION_SCAN_H
#define D88CUT_D88INFO_COLLECTION_SCAN_H

#include "d88info/info_run.h"

// Prints the full report of the image at path to standard output, its
// errors to standard error. Returns its exit status.
using ImageReporter = int (*)(InfoRun& run, const char* path);

// Returns the exit status of the scan: 1 if any file could not be read or
// standard output failed, else 0.
int scanCollection(InfoRun& run, ImageReporter reportImage);

#endif
