#ifndef D88CUT_D88CUT_D88CUT_H
#define D88CUT_D88CUT_D88CUT_H

#include <string>
#include <vector>

#include "image/path_source.h"

// The whole tool, as main runs it: the arguments as main gets them; the
// result is the exit status. Uses gDiskImage and the working directory.
// Image paths are opened by openSource (a test's own sources). With
// written, the path of each file written is added to it, in order (the
// page's list of the cut).
int runD88Cut(int argc, char** argv, SourceOpener openSource = openPathSource,
              std::vector<std::string>* written = nullptr);

#endif
