// Inside platform/: files that have no name until they are complete, and
// a rename that never replaces. Linux has both; other POSIX systems get
// what their calls allow.
#ifndef D88CUT_PLATFORM_UNNAMED_FILE_H
#define D88CUT_PLATFORM_UNNAMED_FILE_H

#include <string>

// A new file in folder ("" the working folder) that no name reaches, open
// for writing, with the permissions a new file gets by default. Returns its
// descriptor, or -1 where the system or the file system has none, or
// linkUnnamedFile could not name it later.
int openUnnamedFile(const std::string& folder);

// Gives the file of openUnnamedFile the name `name`. Returns 0, or the
// errno of the failure (EEXIST when something stands under the name).
int linkUnnamedFile(int fd, const std::string& name);

// Renames from to `to` only if nothing stands under `to`. Returns 0, or
// the errno of the failure (EEXIST when something does); from is then
// still there.
int renameNoReplace(const std::string& from, const std::string& to);

#endif
