// The images a path names, the one step every program takes for each path
// it is given: a plain image as itself, an archive as its members in
// archive order. A hard link in an archive is the member it names, under
// its own name; symbolic links, folders, devices, FIFOs and sockets in an
// archive are never followed or made, only named as skipped. Each comes with its shown name
// ("ARCHIVE: MEMBER" for a member), its stem, and either a way to open it or the reason it is
// skipped or cannot be read.
#ifndef D88CUT_INPUT_PATH_IMAGES_H
#define D88CUT_INPUT_PATH_IMAGES_H

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "image/d88_image.h"
#include "input/image_input.h"

enum class ImageState {
  kReadable,    // openIn reads it
  kNoDisk,      // the path itself is no D88 image (whyNoDisk): reason says why
  kSkipped,     // no D88 image, or an archive inside the archive: reason says
  kNotRead,     // no file (a link, device, FIFO), never followed or made: always said
  kUnreadable,  // encrypted, an unsupported method, damaged: reason says
};

struct NamedImage {
  std::string path;        // the path as given
  bool inArchive = false;  // a member of the archive at path, named member
  std::string member;      // "" for the path itself
  std::string shown;       // path, or "PATH: MEMBER"
  std::string stem;        // the name of its own folder (folder_names.h)
  ImageState state = ImageState::kReadable;
  std::string reason;  // kNoDisk, kSkipped, kNotRead, kUnreadable: why
  int ordinal = -1;    // a member's place in the archive, 0 the first
  // The member whose bytes it holds: ordinal, or a hard link's target's.
  int source = -1;
};

// Whether a path that is no archive must look like a D88 image to be read
// as one (d88info --force reads it anyway).
enum class DiskCheck { kRequired, kSkipped };

class PathImages {
 public:
  // Opens the path given through the input layer (opener: a test's own
  // sources). Returns false iff it cannot be opened; openError() and
  // tooLarge() then say why.
  bool open(const char* given, SourceOpener opener = openPathSource,
            DiskCheck check = DiskCheck::kRequired);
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
  // one; a hard link's (source, its target, not ordinal) on a second walk,
  // so that the first never goes back for it. Returns false iff it cannot
  // be read (reason says why).
  bool openMember(int ordinal, int source, D88Image& image, std::string& reason);

  // As openIn, but a member is read as a stream only as far as image's
  // reads go, what is held taken from budget (ArchiveMember::followIn);
  // once image is closed, finishFollowing reads the rest of the member
  // without holding it and says whether it could be read whole (size is
  // then the member's size; reason says why not). A plain image opens as
  // openIn opens it, and finishFollowing is then true.
  bool followIn(D88Image& image, HoldBudget& budget, std::string& reason);
  bool finishFollowing(std::int64_t& size, std::string& reason);

  // REQUIRES: the image next() gave last is kReadable. The size the
  // archive gives it when it is a member with bytes of its own (no hard
  // link) not yet read; -1 otherwise (a plain image, or no size given).
  std::int64_t memberSize() const;
  // REQUIRES: memberSize() >= 0. Reads that member whole into held, what
  // is held taken from budget (ArchiveMember::holdWhole), so that any
  // thread may open it (openHeld) while this one walks on.
  void holdMember(HeldMember& held, HoldBudget& budget);
  // REQUIRES: held.whole. Opens a held member into image as followIn and
  // openIn would have; opened says what it was (its size the bytes it
  // gave). Returns false iff it cannot be read (reason says why).
  static bool openHeld(HeldMember& held, D88Image& image, std::string& reason, OpenedAs& opened);

  // What the image openIn or followIn opened last was: its format and its
  // size as given (a member of another format is read whole, and then
  // followed no further).
  const OpenedAs& openedAs() const { return openedImage; }

 private:
  // How far one walk over the members has come.
  struct Walk {
    bool second;  // ImageInput's second walk
    bool started = false;
    int at = -1;            // the ordinal of the member it stands at; -1 before the first
    bool consumed = false;  // that member has been read
    ArchiveMember* member = nullptr;
  };
  // Walks on to the member at ordinal, from the first when it lies behind
  // (or was read).
  ArchiveMember* walkTo(Walk& on, int ordinal);
  // Opens the member the walk stands at, walked to ordinal first; followed
  // with budget when it is not null.
  bool openAt(Walk& on, int ordinal, D88Image& image, std::string& reason, HoldBudget* budget);
  // openMember, the member followed with budget when it is not null.
  bool openMember(int ordinal, int source, D88Image& image, std::string& reason,
                  HoldBudget* budget);
  // Sets out from the member the walk stands at: a hard link as the
  // earlier member it names.
  void describe(const ArchiveMember& from, NamedImage& out);

  ImageInput input;
  std::string path;
  NamedImage current;
  bool opened = false;
  DiskCheck diskCheck = DiskCheck::kRequired;
  bool plainGiven = false;
  Walk walk{false};
  Walk links{true};
  ArchiveMember* following = nullptr;  // the member followIn follows
  OpenedAs openedImage;
  // Of each member given so far, what a hard link to it takes; found by
  // name, the latest of that name.
  struct Linked {
    ImageState state;
    std::string reason;
    int source;
  };
  std::vector<Linked> seen;
  std::unordered_map<std::string, std::size_t> earlier;
};

#endif
