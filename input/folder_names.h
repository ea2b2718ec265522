// The names of the folders a run makes for its images: the stem of an
// image's path or of an archive member's name, and the own folder of each
// image, kept apart from the others of the run and from what stands there.
// Decided here for every front end: the command line, several images,
// archive members, a drop and the page.
#ifndef D88CUT_INPUT_FOLDER_NAMES_H
#define D88CUT_INPUT_FOLDER_NAMES_H

#include <functional>
#include <map>
#include <set>
#include <string>

#include "platform/name_rules.h"

// The folder name of an image at a path or an archive member of that name:
// its file name (after the last / or \) without its extension ("games" of
// "old/games.d88", "disk.tar" of "disk.tar.gz", ".d88" of ".d88"), with
// control bytes and \ / : * ? " < > | replaced by '_'; a name of dots
// alone (or none) gives "image", so that the folder never leads out of the
// one it is joined to. Under kWindows also: trailing spaces are trimmed
// ("foo" of "foo .d88"), trailing dots become '_' ("bar_" of "bar..d88"),
// and a device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, CONIN$, CONOUT$ in
// any case, before any extension) gets '_' after it ("CON_", "nul_.tar").
std::string imageStem(const std::string& name, NameRules rules = hostNameRules());

// The own folders of the images of one run, asked for in the run's order.
class FolderNames {
 public:
  // Whether something other than a folder stands under a path.
  using StandsOtherThanFolder = std::function<bool(const std::string& path)>;

  // The default looks in the file system (standsOtherThanFolder).
  explicit FolderNames(NameRules rules = hostNameRules());
  FolderNames(NameRules rules, StandsOtherThanFolder standsOtherThanFolder);

  // The own folder of an image with that stem inside parent: the stem, or
  // when an earlier image of the run has taken it in the same parent, or
  // something other than a folder stands there (the image itself, any file,
  // a link), the first of "-2", "-3" ... after it that is free. Names are
  // compared without regard to ASCII case (as Windows and macOS compare
  // them); under kWindows as Windows resolves them: the Latin-1, Greek,
  // Cyrillic and full-width letters without regard to case too, trailing
  // dots and spaces ignored, a backslash taken as /. So "a.d88 b/a.d88 a-2.d88" go to "a", "a-2"
  // and "a-2-2", the same on every run. The next suffix of each name is remembered, so a run's
  // naming takes time linear in its images.
  std::string folderFor(const std::string& parent, const std::string& stem);

 private:
  std::string key(const std::string& parent, const std::string& name) const;

  NameRules rules_;
  StandsOtherThanFolder standsOtherThanFolder_;
  std::set<std::string> taken_;
  std::map<std::string, int> nextSuffix_;  // by the key of parent and stem
};

#endif
