#ifndef D88CUT_D88CUT_D88CUT_H
#define D88CUT_D88CUT_D88CUT_H

#include <string>

// The whole tool, as main runs it: the arguments as main gets them; the
// result is the exit status. Uses gDiskImage and the working directory.
int runD88Cut(int argc, char** argv);

struct CutOptions;

// Cuts the disks of the image open in gDiskImage as the options say, into
// the folder they name, calling it name in messages. Returns the exit
// status of that image alone.
int cutOpenImage(const CutOptions& options, const char* name);

// Makes the output folder unless it exists. Returns false iff it is not a
// folder then; that is reported.
bool makeFolder(const std::string& folder);

#endif
