// Output folders: making one, checking that one could be made, and naming a
// file inside one.
#ifndef D88CUT_PLATFORM_FOLDER_H
#define D88CUT_PLATFORM_FOLDER_H

#include <string>

// What ensureFolder and checkFolder return, beside a system error code,
// when a link stands under a path whose links are not followed.
constexpr int kFolderIsLink = -1;

// Makes the folder path unless it exists (its parents must exist), with the
// permissions a new folder gets by default. Returns 0 iff path is then a
// folder; kFolderIsLink when a link stands under path and followLink is
// false; otherwise the code of lastSystemError that says why (a file of
// that name gives the code for "Not a directory").
int ensureFolder(const std::string& path, bool followLink = true);

// As ensureFolder, but makes nothing: returns 0 iff path is a folder, or is
// absent and ensureFolder could make it (its parent is a folder that may be
// written); otherwise what ensureFolder would return.
int checkFolder(const std::string& path, bool followLink);

// Whether something other than a folder stands under path, a link not
// followed: a file, a link of any kind, a device. A folder of that path
// cannot be had there.
bool standsOtherThanFolder(const std::string& path);

// The path of `name` inside folder; "" is the working folder. The one way
// every path is built from a folder and a name. On POSIX joined with '/'
// unless folder ends in one; on Windows every '/' of folder becomes '\\',
// and '\\' joins unless folder ends in one or is a drive ("D:").
std::string joinPath(const std::string& folder, const std::string& name);

// The last part of path: what follows its last separator.
std::string lastPathPart(const std::string& path);

#endif
