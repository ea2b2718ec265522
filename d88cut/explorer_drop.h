// d88cut started from Explorer (common/explorer_window.h): the images
// dropped onto it, each cut beside itself, and the how-to of a
// double-click.
#ifndef D88CUT_D88CUT_EXPLORER_DROP_H
#define D88CUT_D88CUT_EXPLORER_DROP_H

#include <cstdio>
#include <string>
#include <vector>

#include "d88cut/cut_run.h"

// Cuts the images of paths (full paths, as a drop gives them), expanded as
// imagesToCut expands the command line's, each into a folder beside the
// file dropped, named after it without its extension ("C:\games\foo.d88"
// into "C:\games\foo"; files of one folder with the same name kept apart as
// FolderNames does). The one image member of an archive goes there too;
// several each into a folder of its own inside it ("C:\games\games.zip"'s
// a.d88 into "C:\games\games\a"). Each disk goes into a folder disk-NN of
// its own when more than one disk of the image carries the label. Each
// image's lines follow a header "IMAGE:". When an image was not cut whole,
// or a member could not be read, the last lines name it.
// Returns the exit status: 0 iff every image was cut whole.
int cutDroppedImages(CutRun& run, const std::vector<std::string>& paths);

// What a double-click shows: how to use d88cut.
void printHowTo(std::FILE* stream);

#endif
