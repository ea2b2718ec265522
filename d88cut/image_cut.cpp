#include "d88cut/image_cut.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/identification.h"
#include "common/image_failure.h"
#include "common/messages.h"
#include "common/shown_path.h"
#include "d88cut/disk_mode.h"
#include "d88cut/extraction.h"
#include "d88cut/images_to_cut.h"
#include "d88cut/messages.h"
#include "d88cut/transfer_buffer.h"
#include "image/d88_image.h"
#include "input/folder_names.h"
#include "platform/console.h"
#include "platform/file_identity.h"
#include "platform/folder.h"
#include "platform/system_error.h"

namespace {

// Makes folder ("" the working folder) unless it exists, inside parent (""
// when the folder was given as it is); when listing, only checks that it
// could be made, and beneath a parent that does not exist yet finds nothing
// to check. Returns false iff it is not (or could not become) a folder;
// that is reported. A link under folder is followed iff link says so.
enum class FolderLink { kFollowed, kNotFollowed };
bool makeFolder(CutRun& run, const std::string& parent, const std::string& folder,
                FolderLink link) {
  if (folder.empty()) return true;
  const bool followLink = link == FolderLink::kFollowed;
  int error = 0;
  if (!run.options.list) {
    error = ensureFolder(folder, followLink);
  } else if (parent.empty() || entryExists(parent)) {
    error = checkFolder(folder, followLink);
  }
  if (error == 0) return true;
  run.lines.flush();
  if (error == kFolderIsLink) {
    printMessage("not writing into %s: it is a symbolic link\n", shownPath(folder).c_str());
  } else {
    printMessage("cannot write into %s: %s\n", shownPath(folder).c_str(),
                 systemErrorText(error).c_str());
  }
  return false;
}

// Returns true iff the image has every disk the options name; otherwise
// says which one it lacks.
bool hasChosenDisks(CutRun& run, const std::string& shown, int count) {
  const CutOptions& options = run.options;
  const auto missing = std::find_if(options.disks.begin(), options.disks.end(),
                                    [count](int index) { return index >= count; });
  if (missing == options.disks.end()) return true;
  run.lines.flush();
  printMessage("no disk %d in %s, which holds %d disk%s\n", *missing, shown.c_str(), count,
               count == 1 ? "" : "s");
  return false;
}

// Points run.files at the folder for the files of disk `index`: folder, or
// its "disk-07" with --per-disk, made (a link there not followed) or, when
// listing, checked. Returns false iff that folder is not to be had
// (reported and counted).
bool useFolderOfDisk(CutRun& run, const std::string& folder, int index) {
  if (!run.options.perDisk) {
    run.files.setFolder(folder);
    return true;
  }
  char name[16];
  std::snprintf(name, sizeof name, "disk-%02d", index);
  run.files.setFolder(joinPath(folder, name));
  if (makeFolder(run, folder, run.files.folder(), FolderLink::kNotFollowed)) return true;
  run.files.countFailure();
  return false;
}

void reportOpenFailure(CutRun& run, const std::string& shown, bool tooLarge, int error) {
  run.lines.flush();
  if (tooLarge) {
    reportTooLargeStream(shown);
    return;
  }
  writeJapanese(stderr, kCannotOpenShiftJis, kCannotOpenUtf8);
  reportPathFailure(shown, error != 0 ? fileErrorText(error) : "not a D88 image");
}

// name: the image as given (escaped here).
void printNoDisk(CutRun& run, const std::string& name) {
  run.lines.flush();
  reportNoDisk(name);
}

void printNoLabelNotice(CutRun& run, const ImageToCut& image) {
  if (gDiskImage.diskCount() == 0) return printNoDisk(run, image.shown);
  run.lines.flush();
  const std::string command = infoCommand(image.source, image.memberName);
  printMessage("no %sdisk of %s carries the label \"RIV3 A-DISK\" (%s shows why)\n",
               run.options.disks.empty() ? "" : "chosen ", shownPath(image.shown).c_str(),
               shownPath(command).c_str());
}

// How many disks of the open image carry the label.
int labelledDisks() {
  int labelled = 0;
  for (int i = 0; i < gDiskImage.diskCount(); ++i) {
    gDiskImage.selectDisk(i);
    gDiskImage.setSectorRange(1, kExtractLastSector);
    const int got = readIdentificationSector(gDiskImage, transferBuffer);
    if (carriesLabel(transferBuffer, got)) ++labelled;
  }
  return labelled;
}

}  // namespace

ImageToCut imageAtPath(const std::string& path) {
  ImageToCut image;
  image.source = path;
  image.shown = path;
  image.stem = imageStem(path);
  return image;
}

bool cutImage(CutRun& run, const ImageToCut& image, const std::string& folder, FolderRole role) {
  const bool ownFolder = role == FolderRole::kOwn;
  CutOptions& options = run.options;
  const std::string shown = shownPath(image.shown);
  bool tooLarge = false;
  int error = 0;
  std::string reason;
  const Opening opening = openImageToCut(run, image, tooLarge, error, reason);
  if (opening == Opening::kNoDisk) {
    // As an image of no disk: it lacks every disk chosen.
    printNoDisk(run, image.shown);
    return options.disks.empty();
  }
  if (opening == Opening::kFailed) {
    // A member, or a file of another format that is damaged.
    if (image.member >= 0 || !reason.empty()) {
      run.lines.flush();
      reportPathFailure(image.shown, reason);
    } else {
      reportOpenFailure(run, image.shown, tooLarge, error);
    }
    return false;
  }
  const int mode = options.mode != nullptr ? parseDiskMode(options.mode) : 0;
  const int count = gDiskImage.diskCount();
  if (!hasChosenDisks(run, shown, count)) return false;
  if (options.perDiskWhenLabelled) options.perDisk = labelledDisks() > 1;
  // An own folder is made with the first disk that is cut: an image that
  // gives nothing leaves no empty folder.
  bool folderReady = !ownFolder && makeFolder(run, "", folder, FolderLink::kFollowed);
  if (!ownFolder && !folderReady) return false;

  OutputFiles& files = run.files;
  files.reset();
  files.keepOldFiles(options.keepOld);
  files.setImage(image.source.c_str());
  bool processedAny = false;
  for (int i = 0; i < count; ++i) {
    if (!isChosenDisk(options, i)) continue;
    // A disk that cannot be selected has no readable sector: it is never
    // labelled, and in mode 1 its sequence cuts nothing.
    gDiskImage.selectDisk(i);
    gDiskImage.setSectorRange(1, kExtractLastSector);
    const int got = readIdentificationSector(gDiskImage, transferBuffer);
    const bool labelled = carriesLabel(transferBuffer, got);
    if (mode == kModeEveryDisk || (mode != kModeNoDisk && labelled)) {
      processedAny = true;
      if (!options.quiet) writeJapanese(run.lines.stream, kRecognisedShiftJis, kRecognisedUtf8);
      const std::string& parent = image.parent.empty() ? options.folder : image.parent;
      if (!folderReady &&
          ((image.makeParent && !makeFolder(run, "", parent, FolderLink::kNotFollowed)) ||
           !makeFolder(run, parent, folder, FolderLink::kNotFollowed))) {
        files.countFailure();
        break;
      }
      folderReady = true;
      if (useFolderOfDisk(run, folder, i)) runExtractionSequence(run);
    }
  }
  if (!processedAny && mode != kModeEveryDisk && mode != kModeNoDisk) {
    printNoLabelNotice(run, image);
  }
  if (gDiskImage.readError() != 0) run.lines.flush();
  const bool readFailed = reportReadError(image.shown, gDiskImage);
  gDiskImage.open(nullptr);
  return files.failures() == 0 && !readFailed;
}

int cutImages(CutRun& run, const std::vector<ImageToCut>& images, bool ownFolders) {
  const std::string& folder = run.options.folder;
  bool allCut = true;
  // No image of the run is written over by the files of another.
  if (images.size() > 1) {
    for (const ImageToCut& image : images) run.files.addRunImage(image.source);
  }
  if (!ownFolders) {
    for (const ImageToCut& image : images) {
      allCut = cutImage(run, image, folder, FolderRole::kGiven) && allCut;
    }
  } else if (!makeFolder(run, "", folder, FolderLink::kFollowed)) {
    allCut = false;
  } else {
    FolderNames names;
    for (std::size_t i = 0; i < images.size(); ++i) {
      if (!run.options.quiet) {
        printText(run.lines.stream, "%s%s:\n", i == 0 ? "" : "\n",
                  shownPath(images[i].shown).c_str());
      }
      const std::string& parent = images[i].parent.empty() ? folder : images[i].parent;
      allCut =
          cutImage(run, images[i], names.folderFor(parent, images[i].stem), FolderRole::kOwn) &&
          allCut;
    }
  }
  const bool arrived = run.lines.arrived();
  return allCut && arrived ? 0 : 1;
}
