// What the fuzz targets that run d88cut in process share: the output names,
// reading a file whole, and emptying a folder they work in.
#ifndef D88CUT_FUZZ_SCRATCH_H
#define D88CUT_FUZZ_SCRATCH_H

#include <string>

// True iff name is one of the 33 names d88cut writes.
bool isOutputName(const char* name);

// Returns the content of the file at path; "" when it cannot be read.
std::string readWholeFile(const std::string& path);

// Removes every entry under folder, never following a link; the folder
// itself stays. Returns false iff something could not be removed.
bool emptyFolder(const std::string& folder);

// Makes a folder in the process's temporary space (/dev/shm where it can)
// for the target called name, removed with what it holds when the process
// exits; aborts when it cannot. Called once a process.
std::string makeScratchRoot(const char* name);

#endif
