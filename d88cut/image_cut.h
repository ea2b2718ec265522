// Cutting images: one image into a folder, and the images of a run, each
// into a folder of its own when there are several. The command line, a drop
// of several files, the image members of an archive and the web page each
// build their list of ImageToCut and hand it to cutImages:
//   the command line and the page: imageAtPath of each path, ownFolders
//     when there are several;
//   a drop: the same, with `parent` the folder each image lies in, so that
//     its files go beside it;
//   an archive: one ImageToCut per image member (source what opens it,
//     shown "ARCHIVE/MEMBER", stem imageStem of its name), with
//     ownFolders even for one member.
#ifndef D88CUT_D88CUT_IMAGE_CUT_H
#define D88CUT_D88CUT_IMAGE_CUT_H

#include <string>
#include <vector>

#include "d88cut/cut_run.h"

struct ImageToCut {
  std::string source;       // what gDiskImage opens
  std::string shown;        // its name in messages and headers (escaped when shown)
  std::string stem;         // the name of its own folder (imageStem of its file name)
  std::string parent;       // where its own folder goes; "" for the output folder
  int member = -1;          // >= 0: that member (0 the first) of the archive at source
  std::string memberName;   // that member's name in the archive; "" for a path
  bool makeParent = false;  // parent is an own folder too: made with the image's first disk
  int linkTarget = -1;      // a hard link's: the member it names, whose bytes it holds
};

// The image at path, as the command line names it.
ImageToCut imageAtPath(const std::string& path);

// What the folder an image is cut into is: the output folder as given, or
// the image's own folder.
enum class FolderRole { kGiven, kOwn };

// Cuts one image with run.options into folder ("" the working folder); with
// --per-disk into its disk-NN folders. Folder is made unless it exists
// (when listing: checked that it could be): a given one once the image has
// opened and has every chosen disk, a link there followed; or, an own one inside
// image.parent (or run.options.folder), with the first disk that is cut, a
// link there not followed. A disk-NN folder that is a link is not
// followed: that disk fails. With makeParent, image.parent is made first in
// the same way. With run.options.perDiskWhenLabelled, --per-disk holds for
// this image iff more than one of its disks carries the label. Every
// failure is reported. Returns true iff the image opened, had every chosen
// disk, read without error and every file was written (or listed).
bool cutImage(CutRun& run, const ImageToCut& image, const std::string& folder, FolderRole role);

// The images of one run, in order, into run.options.folder ("" the working
// folder). Without ownFolders (the command line with one image) each image
// is cut straight into it. With ownFolders the output folder is made first
// (a failure ends the run), then each image goes into the folder
// FolderNames gives it, after a header line
// "IMAGE:" on run.lines (unless quiet; a blank line before each but the
// first); a failing image is reported and the run goes on with the next.
// Returns the exit status: 0 iff every image was cut whole and all that
// went to run.lines arrived, 1 otherwise.
int cutImages(CutRun& run, const std::vector<ImageToCut>& images, bool ownFolders);

#endif
