#ifndef D88CUT_D88CUT_D88CUT_H
#define D88CUT_D88CUT_D88CUT_H

#include "image/path_source.h"

// The whole tool, as main runs it: the arguments as main gets them; the
// result is the exit status. Uses gDiskImage and the working directory.
// Image paths are opened by openSource (a test's own sources).
int runD88Cut(int argc, char** argv, SourceOpener openSource = openPathSource);

#endif
