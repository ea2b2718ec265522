#ifndef D88CUT_D88INFO_D88INFO_H
#define D88CUT_D88INFO_D88INFO_H

#include "image/path_source.h"

// d88info, as main runs it: the arguments as main gets them; the result is
// the exit status (0, 1 for an image that cannot be read, 2 for a usage
// error). Uses gDiskImage. Paths are opened by openSource (a test's own
// sources).
int runD88Info(int argc, char** argv, SourceOpener openSource = openPathSource);

#endif
