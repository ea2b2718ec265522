// Output folders: making one, and naming a file inside one.
#ifndef D88CUT_PLATFORM_FOLDER_H
#define D88CUT_PLATFORM_FOLDER_H

#include <string>

// Makes the folder path unless it exists (its parents must exist), with the
// permissions a new folder gets by default. Returns 0 iff path is then a
// folder; otherwise the code of lastSystemError that says why (a file of
// that name gives the code for "Not a directory").
int ensureFolder(const std::string& path);

// The path of `name` inside folder; "" is the working folder.
std::string joinPath(const std::string& folder, const std::string& name);

#endif
