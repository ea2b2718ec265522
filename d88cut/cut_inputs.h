// The inputs a run of d88cut opened to tell an archive from an image, kept
// where opening them again would not do: the run's one image (so nothing
// is read twice) and every stream (read once); and the archive whose
// members are being cut, which knows how far its walk has come.
#ifndef D88CUT_D88CUT_CUT_INPUTS_H
#define D88CUT_D88CUT_CUT_INPUTS_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "input/path_images.h"

struct CutInputs {
  std::vector<std::pair<std::string, std::unique_ptr<PathImages>>> kept;
  std::unique_ptr<PathImages> walk;
  // How image paths are opened (a test gives sources of its own).
  SourceOpener openSource = openPathSource;
  std::string walkPath;  // "" when there is no walk

  // The kept input of path, taken out of the list; null when none is kept.
  std::unique_ptr<PathImages> take(const std::string& path);
  // The input of path: the one kept, or path opened again.
  std::unique_ptr<PathImages> reopen(const std::string& path);
};

#endif
