#include "d88cut/archive_cut.h"

#include <algorithm>
#include <cstdio>

#include "d88cut/shown_path.h"
#include "image/d88_image.h"
#include "input/image_input.h"

namespace {

// The input last opened: the archive whose members are being cut, with how
// far its walk has come, or the run's one plain image, opened to tell it
// from an archive and handed to gDiskImage as it stands (so nothing is
// read twice, and a stream is read once).
struct OpenInput {
  ImageInput input;
  std::string path;  // "" when input is not to be used again
  bool plainKept = false;
  int nextOrdinal = 0;
  bool started = false;
};
OpenInput& openInput() {
  static OpenInput walk;
  return walk;
}

bool isNamed(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

const char* skipReason(MemberKind kind) {
  return kind == MemberKind::kArchive ? "an archive inside the archive, not opened"
                                      : "not a D88 image";
}

void reportMember(CutRun& run, const std::string& shown, const std::string& reason) {
  run.lines.flush();
  std::fprintf(stderr, "d88cut: %s: %s\n", shownPath(shown).c_str(), reason.c_str());
}

// Adds the image members of the archive open in input; the names of all
// its members go to names.
void addMembers(CutRun& run, const char* path, ImageInput& input, std::vector<ImageToCut>& images,
                std::vector<std::string>& names, bool& failed) {
  const CutOptions& options = run.options;
  int ordinal = 0;
  int found = 0;
  for (ArchiveMember* member = input.startMembers() ? input.nextMember() : nullptr;
       member != nullptr; member = input.nextMember(), ++ordinal) {
    names.push_back(member->name());
    const bool named = isNamed(options.members, member->name());
    if (!options.members.empty() && !named) continue;
    const std::string shown = std::string(path) + ": " + member->name();
    switch (member->kind()) {
      case MemberKind::kImage: {
        ImageToCut image{path, shown, folderNameOf(member->name())};
        image.member = ordinal;
        images.push_back(image);
        ++found;
        break;
      }
      case MemberKind::kUnreadable:
        reportMember(run, shown, member->reason());
        failed = true;
        ++found;
        break;
      case MemberKind::kNotImage:
      case MemberKind::kArchive:
        if (named) {
          reportMember(run, shown, skipReason(member->kind()));
          failed = true;
        } else if (options.list) {
          std::fprintf(run.lines.stream, "skipped %s: %s\n", shownPath(shown).c_str(),
                       skipReason(member->kind()));
        }
        break;
    }
  }
  if (!input.archiveError().empty()) {
    reportMember(run, path, input.archiveError());
    failed = true;
  } else if (found == 0 && options.members.empty()) {
    run.lines.flush();
    std::fprintf(stderr, "d88cut: %s holds no D88 image (d88info %s lists its members)\n",
                 shownPath(path).c_str(), shownPath(path).c_str());
    failed = true;
  }
}

}  // namespace

std::vector<ImageToCut> imagesToCut(CutRun& run, bool& failed) {
  OpenInput& walk = openInput();
  const std::vector<const char*>& paths = run.options.images;
  std::vector<ImageToCut> images;
  std::vector<std::string> names;
  for (const char* path : paths) {
    ImageInput& input = walk.input;
    walk.path.clear();
    walk.started = false;
    walk.plainKept = false;
    if (!input.open(path)) {
      images.push_back(imageAtPath(path));
      continue;
    }
    walk.path = path;
    if (!input.isArchive()) {
      images.push_back(imageAtPath(path));
      walk.plainKept = paths.size() == 1;
      continue;
    }
    addMembers(run, path, input, images, names, failed);
  }
  for (const std::string& name : run.options.members) {
    if (isNamed(names, name)) continue;
    run.lines.flush();
    std::fprintf(stderr, "d88cut: no member %s in %s\n", name.c_str(),
                 shownPath(paths.size() == 1 ? paths[0] : "the archives").c_str());
    failed = true;
  }
  return images;
}

bool openImageToCut(const ImageToCut& image, bool& tooLarge, int& error, std::string& reason) {
  OpenInput& walk = openInput();
  tooLarge = false;
  error = 0;
  if (image.member < 0) {
    if (walk.plainKept && walk.path == image.source) {
      walk.plainKept = false;
      walk.path.clear();
      walk.input.openPlain(gDiskImage);
      return true;
    }
    static ImageInput input;
    if (!input.open(image.source.c_str())) {
      tooLarge = input.tooLarge();
      error = input.openError();
      return false;
    }
    input.openPlain(gDiskImage);
    return true;
  }
  // Members are cut in archive order: the walk goes on from where it
  // stands, and starts again only for an earlier member or another archive.
  if (walk.path != image.source) {
    walk.path = walk.input.open(image.source.c_str()) && walk.input.isArchive() ? image.source
                                                                                : std::string();
    walk.started = false;
  }
  if (!walk.path.empty() && (!walk.started || image.member < walk.nextOrdinal)) {
    walk.nextOrdinal = 0;
    walk.started = walk.input.startMembers();
  }
  ArchiveMember* member = nullptr;
  while (walk.started && walk.nextOrdinal <= image.member) {
    member = walk.input.nextMember();
    if (member == nullptr) break;
    ++walk.nextOrdinal;
  }
  if (member == nullptr || walk.nextOrdinal != image.member + 1) {
    walk.started = false;
    reason = walk.input.archiveError().empty() ? "cannot be read" : walk.input.archiveError();
    return false;
  }
  if (member->openIn(gDiskImage)) return true;
  reason = member->reason();
  return false;
}
