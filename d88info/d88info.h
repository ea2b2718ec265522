#ifndef D88CUT_D88INFO_D88INFO_H
#define D88CUT_D88INFO_D88INFO_H

#include "d88info/known_dumps.h"
#include "image/path_source.h"

// d88info, as main runs it: the arguments as main gets them; the result is
// the exit status (0, 1 for an image that cannot be read, 2 for a usage
// error). Uses gDiskImage. Paths are opened by openSource (a test's own
// sources). A run given no --dat matches against lists, when given: lists
// of known dumps read and indexed already (the page keeps them from one
// run to the next), as if they had been given with --dat.
int runD88Info(int argc, char** argv, SourceOpener openSource = openPathSource,
               const KnownDumps* lists = nullptr);

#endif
