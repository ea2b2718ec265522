// The images a path names, the one step every program takes for each path
// it is given: a plain image as itself, an archive as its members in
// archive order. Each comes with its shown name ("ARCHIVE: MEMBER" for a
// member), its stem, and either a way to open it or the reason it is
// skipped or cannot be read.
#ifndef D88CUT_INPUT_PATH_IMAGES_H
#define D88CUT_INPUT_PATH_IMAGES_H

#include <string>
#include <vector>

#include "image/d88_image.h"
#include "input/image_input.h"

enum class ImageState {
  kReadable,    // openIn reads it
  kSkipped,     // no D88 image, or an archive inside the archive: reason says
  kUnreadable,  // encrypted, an unsupported method, damaged: reason says
};

struct NamedImage {
  std::string path;        // the path as given
  bool inArchive = false;  // a member of the archive at path, named member
  std::string member;      // "" for the path itself
  std::string shown;       // path, or "PATH: MEMBER"
  std::string stem;        // the name of its own folder (folder_names.h)
  ImageState state = ImageState::kReadable;
  std::string reason;  // kSkipped, kUnreadable: why
  int ordinal = -1;    // a member's place in the archive, 0 the first
};

class PathImages {
 public:
  // Opens path through the input layer (opener: a test's own sources).
  // Returns false iff it cannot be opened; openError() and tooLarge() then
  // say why.
  bool open(const char* path, SourceOpener opener = openPathSource);
  int openError() const { return input.openError(); }
  bool tooLarge() const { return input.tooLarge(); }
  bool isArchive() const { return input.isArchive(); }
  // True iff what was opened is a stream held in memory: it cannot be
  // opened again for the same bytes.
  bool isStream() const { return input.isStream(); }

  // REQUIRES: open() succeeded. The next image the path names, valid until
  // the next call: the path itself when it is no archive, else each member
  // in archive order. Null at the end, and when the archive cannot be read
  // on (archiveError() then says why, else it is empty).
  const NamedImage* next();
  const std::string& archiveError() const { return input.archiveError(); }

  // REQUIRES: the image next() gave last is kReadable. Opens it into image.
  // Returns false iff it cannot be read; reason then says why, and image is
  // closed. A plain image opens once: false after it was taken, or when
  // open() failed (reason is then left as it is).
  bool openIn(D88Image& image, std::string& reason);

  // REQUIRES: isArchive(). Opens the member at ordinal into image, going on
  // from where the walk stands, or from the first member for an earlier
  // one. Returns false iff it cannot be read (reason says why).
  bool openMember(int ordinal, D88Image& image, std::string& reason);

 private:
  // Walks on to the member at ordinal, from the first when it lies behind.
  ArchiveMember* walkTo(int ordinal);
  // Sets out from the member the walk stands at.
  void describe(const ArchiveMember& member, NamedImage& out) const;

  ImageInput input;
  std::string path;
  NamedImage current;
  bool opened = false;
  bool plainGiven = false;
  bool started = false;
  int at = -1;  // the ordinal of the member the walk stands at; -1 before the first
  ArchiveMember* member = nullptr;
  bool consumed = false;  // the member the walk stands at has been read
};

#endif
