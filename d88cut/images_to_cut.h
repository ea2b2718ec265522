// d88cut's way in to its images: every path opened through the input
// layer, an archive given as its image members, each an ImageToCut of its own.
#ifndef D88CUT_D88CUT_IMAGES_TO_CUT_H
#define D88CUT_D88CUT_IMAGES_TO_CUT_H

#include <string>
#include <vector>

#include "d88cut/cut_run.h"
#include "d88cut/image_cut.h"

// The images the paths name, in order: a path that is no archive (or
// cannot be opened) as itself, but never with --member, which chooses
// among members (each --member name is then reported as not in it); an
// archive as its image members (those --member names, or all), each shown
// "ARCHIVE: MEMBER" with the stem imageStem gives. With -l each member
// that is no image is named as skipped on run.lines; a member that is no
// file (a link, folder, device, FIFO) is named so by the run too, on
// stderr. A member that cannot be read (encrypted, an unsupported method,
// damaged) is reported with its reason, as is an archive without images
// or damaged, a --member name that no archive holds, and one that is not
// an image; each adds what failed (the archive, or "ARCHIVE: MEMBER") to
// failed.
std::vector<ImageToCut> imagesToCut(CutRun& run, std::vector<std::string>& failed);

// Opens image into gDiskImage: a member read whole from its archive, a
// path through the input layer (the one image of a run, and a stream, are
// not opened again: run.inputs keeps them). Returns kNoDisk for a path
// that is no D88 image (whyNoDisk), and kFailed when it cannot be opened;
// then tooLarge and error (an errno, 0 when none) say why, and for a
// member reason.
enum class Opening { kOpened, kNoDisk, kFailed };
Opening openImageToCut(CutRun& run, const ImageToCut& image, bool& tooLarge, int& error,
                       std::string& reason);

#endif
