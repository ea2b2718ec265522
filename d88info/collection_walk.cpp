/*
 * Hands out the files of the given paths one per call to next, by a depth-first walk over an
 * explicit stack of frames. enter pushes a listed folder; next takes entries from the top frame
 * and pops it once they are used up. The stack is therefore also the chain of enclosing folders,
 * against which enter compares identities to refuse a loop.
 */
#include "d88info/collection_walk.h"

#include <algorithm>

#include "platform/folder.h"
#include "platform/system_error.h"

CollectionWalk::CollectionWalk(const std::vector<const char*>& paths, bool recursive)
    : paths(paths), recursive(recursive) {}

bool CollectionWalk::enter(const std::string& path, FoundFile& out) {
  Frame frame;
  frame.path = path;
  if (identifyFile(path, frame.identity)) {
    const auto outer = std::find_if(frames.begin(), frames.end(), [&frame](const Frame& f) {
      return f.identity == frame.identity;
    });
    if (outer != frames.end()) {
      out = FoundFile{path, false, "a folder loop, the same folder as " + outer->path};
      return false;
    }
  }
  const int error = listFolder(path, frame.entries);
  if (error != 0) {
    out = FoundFile{path, frames.empty(), "cannot list the folder: " + systemErrorText(error)};
    return false;
  }
  frames.push_back(std::move(frame));
  return true;
}

bool CollectionWalk::next(FoundFile& out) {
  for (;;) {
    if (!frames.empty()) {
      Frame& frame = frames.back();
      if (frame.next == frame.entries.size()) {
        frames.pop_back();
        continue;
      }
      const FolderEntry& entry = frame.entries[frame.next++];
      if (entry.kind == EntryKind::kOther) continue;
      std::string path = joinPath(frame.path, entry.name);
      if (entry.kind == EntryKind::kFolder) {
        // A successful enter grows frames, which may move them, so frame and entry must not be
        // used after it. A failed one pushes nothing, and frame is still valid below.
        if (enter(path, out)) continue;
        currentFolder = frame.path;
        return true;
      }
      currentFolder = frame.path;
      out = FoundFile{std::move(path), false, std::string()};
      return true;
    }
    if (nextPath == paths.size()) return false;
    const std::string path = paths[nextPath++];
    currentFolder.clear();
    if (recursive && isFolderPath(path)) {
      if (enter(path, out)) continue;
      return true;
    }
    out = FoundFile{path, true, std::string()};
    return true;
  }
}
