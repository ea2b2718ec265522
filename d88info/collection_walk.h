// The files a run of d88info reads: each PATH as given, and with -r every
// file under each folder PATH, folder by folder in the order of their
// names (byte by byte). Links to folders are not followed; a folder that
// is one of the folders it lies in (a loop) is not entered again. Only the
// folders on the way to the current one are held, never the whole list.
#ifndef D88CUT_D88INFO_COLLECTION_WALK_H
#define D88CUT_D88INFO_COLLECTION_WALK_H

#include <cstddef>
#include <string>
#include <vector>

#include "platform/file_identity.h"
#include "platform/folder_walk.h"

struct FoundFile {
  std::string path;
  bool named = false;  // a PATH of the command line, not found in a folder
  std::string error;   // not empty: path is a folder that cannot be walked, and why
};

class CollectionWalk {
 public:
  CollectionWalk(const std::vector<const char*>& paths, bool recursive);

  // The next file, or a folder that cannot be walked. Returns false at the end.
  bool next(FoundFile& out);

  // The folder the last file was found in; "" for a PATH.
  const std::string& folder() const { return currentFolder; }

 private:
  struct Frame {
    std::string path;
    FileIdentity identity;
    std::vector<FolderEntry> entries;
    std::size_t next = 0;
  };

  // Starts walking the folder at path. Returns false, with out saying why,
  // when it cannot be listed or lies in itself.
  bool enter(const std::string& path, FoundFile& out);

  const std::vector<const char*>& paths;
  bool recursive;
  std::size_t nextPath = 0;
  std::vector<Frame> frames;
  std::string currentFolder;
};

#endif
