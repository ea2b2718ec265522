// Reading a folder's entries, for a walk over every file under a folder.
#ifndef D88CUT_PLATFORM_FOLDER_WALK_H
#define D88CUT_PLATFORM_FOLDER_WALK_H

#include <string>
#include <vector>

enum class EntryKind {
  kFile,    // a regular file, or a link to one
  kFolder,  // a folder itself, not a link to one
  kOther,   // a link to a folder, a link to nothing, a FIFO, a device, a socket
};

struct FolderEntry {
  std::string name;
  EntryKind kind;
};

// Replaces entries with those of the folder at path (UTF-8), without "."
// and "..", sorted by name byte by byte. Returns 0 iff the folder was read
// to its end; otherwise the code of lastSystemError that says why.
int listFolder(const std::string& path, std::vector<FolderEntry>& entries);

// True iff path, links followed, is a folder.
bool isFolderPath(const std::string& path);

#endif
