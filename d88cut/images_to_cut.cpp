/*
 * Turns the paths of a run into one flat list of images and later opens those images one at a
 * time. imagesToCut goes over all paths first and enters each archive member as an image of its
 * own; openImageToCut is then called for an entry of that list. The two share run.inputs: the
 * first leaves there the inputs that must not be opened twice, and the second takes them back or
 * opens the path anew. The archive being read stays open there between calls, so members asked for
 * in list order need one walk.
 */
#include "d88cut/images_to_cut.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include "common/messages.h"
#include "common/shown_path.h"
#include "image/d88_image.h"
#include "input/path_images.h"
#include "platform/console.h"

namespace {

// The archives of a run, each as the messages show a path: "a.zip",
// "a.zip or b.zip", "a.zip, b.zip or c.zip".
std::string archivesShown(const std::vector<const char*>& archives) {
  std::string shown;
  for (std::size_t i = 0; i < archives.size(); ++i) {
    if (i > 0) shown += i + 1 == archives.size() ? " or " : ", ";
    shown += shownPath(archives[i]);
  }
  return shown;
}

bool isNamed(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

void reportMember(CutRun& run, const std::string& shown, const std::string& reason) {
  run.lines.flush();
  reportPathFailure(shown, reason);
}

// Adds the image members of the archive open in input; the names of all
// its members go to names.
void addMembers(CutRun& run, const char* path, PathImages& input, std::vector<ImageToCut>& images,
                std::vector<std::string>& names, std::vector<std::string>& failed) {
  const CutOptions& options = run.options;
  int found = 0;
  while (const NamedImage* member = input.next()) {
    // Recorded before the filter and whatever the member's state, so that the check at the end of
    // imagesToCut does not also call a skipped or unreadable member missing.
    names.push_back(member->member);
    const bool named = isNamed(options.members, member->member);
    if (!options.members.empty() && !named) continue;
    switch (member->state) {
      case ImageState::kReadable:
        images.push_back(
            ImageToCut{path, member->shown, member->stem, "", member->ordinal, member->member});
        // Set only when the data belongs to another member, as for a hard link; openImageToCut
        // takes a negative linkTarget as none.
        if (member->source != member->ordinal) images.back().linkTarget = member->source;
        ++found;
        break;
      case ImageState::kUnreadable:
        reportMember(run, member->shown, member->reason);
        failed.push_back(member->shown);
        // An unreadable member counts as found, so an archive that holds nothing else is not also
        // said to hold no image.
        ++found;
        break;
      case ImageState::kNoDisk:  // only the path itself
      case ImageState::kSkipped:
      case ImageState::kNotRead:
        // A member asked for by name must be an image, so here it is a failure. Unnamed, it is
        // only a line of the list under -l, and otherwise is passed over unless its state is
        // kNotRead.
        if (named) {
          reportMember(run, member->shown, member->reason);
          failed.push_back(member->shown);
        } else if (options.list) {
          printText(run.lines.stream, "skipped %s: %s\n", shownPath(member->shown).c_str(),
                    member->reason.c_str());
        } else if (member->state == ImageState::kNotRead) {
          // Never followed or made, and always said: it may stand for an image.
          run.lines.flush();
          printMessage("skipped %s: %s\n", shownPath(member->shown).c_str(),
                       member->reason.c_str());
        }
        break;
    }
  }
  // An archive that breaks off gives its own error in place of the "no image" message. Images
  // found before the break stay in the list.
  if (!input.archiveError().empty()) {
    reportMember(run, path, input.archiveError());
    failed.emplace_back(path);
  } else if (found == 0 && options.members.empty()) {
    run.lines.flush();
    printMessage("%s holds no D88 image (%s lists its members)\n", shownPath(path).c_str(),
                 shownPath(infoCommand(path, "")).c_str());
    failed.emplace_back(path);
  }
}

}  // namespace

// Moves the first input kept for path out to the caller and drops its entry, so each kept input is
// handed out once. Returns null when none is left.
std::unique_ptr<PathImages> CutInputs::take(const std::string& path) {
  const auto at = std::find_if(kept.begin(), kept.end(),
                               [&path](const auto& entry) { return entry.first == path; });
  if (at == kept.end()) return nullptr;
  std::unique_ptr<PathImages> input = std::move(at->second);
  kept.erase(at);
  return input;
}

// Never returns null. The result of open is not passed on; the caller learns of a failure from
// what it then asks of the input.
std::unique_ptr<PathImages> CutInputs::reopen(const std::string& path) {
  std::unique_ptr<PathImages> input = take(path);
  if (input == nullptr) {
    input = std::make_unique<PathImages>();
    input->open(path.c_str(), openSource);
  }
  return input;
}

std::vector<ImageToCut> imagesToCut(CutRun& run, std::vector<std::string>& failed) {
  CutInputs& opened = run.inputs;
  const std::vector<const char*>& paths = run.options.images;
  const std::vector<std::string>& members = run.options.members;
  std::vector<ImageToCut> images;
  std::vector<std::string> names;
  std::vector<const char*> archives;
  for (const char* path : paths) {
    auto input = std::make_unique<PathImages>();
    // A failure is kept too: a stream cannot be tried again.
    const bool open = input->open(path, opened.openSource);
    if (open && input->isArchive()) {
      archives.push_back(path);
      addMembers(run, path, *input, images, names, failed);
    } else if (open && !members.empty()) {
      // --member chooses among members: an image of none is not cut.
      run.lines.flush();
      for (const std::string& name : members) {
        printMessage("no member %s in %s\n", shownPath(name).c_str(), shownPath(path).c_str());
        failed.push_back(std::string(path) + ": " + name);
      }
    } else {
      // A path that failed to open is listed too, so its failure comes up when its turn to be cut
      // arrives, in the order of the paths.
      images.push_back(imageAtPath(path));
    }
    // Only failures, streams and the one path of a run are kept. With three plain files that open,
    // each input is destroyed at the end of its turn, so the run does not hold them all.
    if (!open || paths.size() == 1 || input->isStream()) {
      opened.kept.emplace_back(path, std::move(input));
    }
  }
  // Names are pooled over all archives: one that holds the member is enough. A name missing from
  // both a.zip and b.zip gives one message naming both, and is entered in failed under a.zip, the
  // first.
  for (const std::string& name : members) {
    // Without archives there is nothing to search, and paths that are plain images have already
    // reported each name above.
    if (archives.empty() || isNamed(names, name)) continue;
    run.lines.flush();
    printMessage("no member %s in %s\n", shownPath(name).c_str(), archivesShown(archives).c_str());
    failed.push_back(std::string(archives[0]) + ": " + name);
  }
  return images;
}

Opening openImageToCut(CutRun& run, const ImageToCut& image, bool& tooLarge, int& error,
                       std::string& reason) {
  CutInputs& opened = run.inputs;
  tooLarge = false;
  error = 0;
  // A negative member marks a path that is an image itself, not a member of an archive.
  if (image.member < 0) {
    std::unique_ptr<PathImages> input = opened.reopen(image.source);
    const NamedImage* plain = input->next();
    // Asked before openIn, so that a file that is no disk image is told apart from one that cannot
    // be opened. A null plain goes on to openIn, which gives the failure.
    if (plain != nullptr && plain->state == ImageState::kNoDisk) return Opening::kNoDisk;
    if (input->openIn(gDiskImage, reason)) return Opening::kOpened;
    tooLarge = input->tooLarge();
    error = input->openError();
    return Opening::kFailed;
  }
  // Members are cut in archive order: the walk goes on from where it
  // stands, and starts again only for an earlier member or another archive.
  if (opened.walkPath != image.source) {
    opened.walk = opened.reopen(image.source);
    // Left empty when the path no longer opens as an archive. The next member of that path then
    // tries again instead of using a walk that is none.
    opened.walkPath = opened.walk->isArchive() ? image.source : std::string();
  }
  if (opened.walkPath.empty()) {
    reason = "cannot be read";
    return Opening::kFailed;
  }
  // A hard link that is member 5 and points to member 2 passes 5 and 2; an ordinary member 5
  // passes 5 twice.
  const int source = image.linkTarget >= 0 ? image.linkTarget : image.member;
  return opened.walk->openMember(image.member, source, gDiskImage, reason) ? Opening::kOpened
                                                                           : Opening::kFailed;
}
