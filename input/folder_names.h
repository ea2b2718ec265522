// The names of the folders a run makes for its images: the stem of an
// image's path or of a member's name, and the own folder of each image,
// kept apart from the others of the run.
#ifndef D88CUT_INPUT_FOLDER_NAMES_H
#define D88CUT_INPUT_FOLDER_NAMES_H

#include <set>
#include <string>

// The file name of path without its folder and its extension: "games" of
// "old/games.d88", "disk.tar" of "disk.tar.gz", ".d88" of ".d88". A name
// of dots alone (or none) gives "image", so that the folder stays inside
// the output folder.
std::string imageStem(const std::string& path);

// The member's file name (after its last / or \) without its extension, as
// one folder name: control bytes and the characters \ / : * ? " < > | are
// replaced by '_', and a name that is empty, "." or ".." becomes "_". It
// never leads out of the folder it is joined to.
std::string folderNameOf(const std::string& memberName);

// The own folders of the images of one run, asked for in the run's order.
class FolderNames {
 public:
  // The own folder of an image with that stem inside parent: the stem, but
  // a stem that an earlier image has already taken in the same parent
  // (compared without regard to ASCII case, as Windows and macOS compare
  // names) gets "-2", "-3" ... after it, the first that is still free. So
  // "a.d88 b/a.d88 a-2.d88" go to "a", "a-2" and "a-2-2", the same on every
  // run and every platform.
  std::string folderFor(const std::string& parent, const std::string& stem);

 private:
  std::set<std::string> taken_;
};

#endif
