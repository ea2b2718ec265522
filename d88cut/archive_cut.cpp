#include "d88cut/archive_cut.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include "d88cut/shown_path.h"
#include "image/d88_image.h"
#include "input/folder_names.h"
#include "input/image_input.h"

namespace {

// The inputs opened to tell an archive from an image, kept where opening
// them again would not do: the run's one image (so nothing is read twice)
// and every stream (read once); and the archive whose members are being
// cut, with how far its walk has come.
struct Inputs {
  std::vector<std::pair<std::string, std::unique_ptr<ImageInput>>> kept;
  std::unique_ptr<ImageInput> walk;
  std::string walkPath;  // "" when there is no walk
  int nextOrdinal = 0;
  bool started = false;

  // The kept input of path, taken out of the list; null when none is kept.
  std::unique_ptr<ImageInput> take(const std::string& path) {
    const auto at = std::find_if(kept.begin(), kept.end(),
                                 [&path](const auto& entry) { return entry.first == path; });
    if (at == kept.end()) return nullptr;
    std::unique_ptr<ImageInput> input = std::move(at->second);
    kept.erase(at);
    return input;
  }
};
Inputs& inputs() {
  static Inputs all;
  return all;
}

bool isNamed(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

void reportMember(CutRun& run, const std::string& shown, const std::string& reason) {
  run.lines.flush();
  std::fprintf(stderr, "d88cut: %s: %s\n", shownPath(shown).c_str(), reason.c_str());
}

// Adds the image members of the archive open in input; the names of all
// its members go to names.
void addMembers(CutRun& run, const char* path, ImageInput& input, std::vector<ImageToCut>& images,
                std::vector<std::string>& names, std::vector<std::string>& failed) {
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
        images.push_back(ImageToCut{path, shown, imageStem(member->name()), "", ordinal});
        ++found;
        break;
      }
      case MemberKind::kUnreadable:
        reportMember(run, shown, member->reason());
        failed.push_back(shown);
        ++found;
        break;
      case MemberKind::kNotImage:
      case MemberKind::kArchive:
        if (named) {
          reportMember(run, shown, skippedBecause(member->kind()));
          failed.push_back(shown);
        } else if (options.list) {
          std::fprintf(run.lines.stream, "skipped %s: %s\n", shownPath(shown).c_str(),
                       skippedBecause(member->kind()));
        }
        break;
    }
  }
  if (!input.archiveError().empty()) {
    reportMember(run, path, input.archiveError());
    failed.emplace_back(path);
  } else if (found == 0 && options.members.empty()) {
    run.lines.flush();
    std::fprintf(stderr, "d88cut: %s holds no D88 image (d88info %s lists its members)\n",
                 shownPath(path).c_str(), shownPath(path).c_str());
    failed.emplace_back(path);
  }
}

}  // namespace

std::vector<ImageToCut> imagesToCut(CutRun& run, std::vector<std::string>& failed) {
  Inputs& opened = inputs();
  // Nothing of an earlier run in the same process (the page, a fuzzer) is
  // used again: its files may have changed since under the same names.
  opened = Inputs();
  const std::vector<const char*>& paths = run.options.images;
  std::vector<ImageToCut> images;
  std::vector<std::string> names;
  for (const char* path : paths) {
    auto input = std::make_unique<ImageInput>();
    // A failure is kept too: a stream cannot be tried again.
    const bool open = input->open(path);
    if (open && input->isArchive()) {
      addMembers(run, path, *input, images, names, failed);
    } else {
      images.push_back(imageAtPath(path));
    }
    if (!open || paths.size() == 1 || input->isStream()) {
      opened.kept.emplace_back(path, std::move(input));
    }
  }
  for (const std::string& name : run.options.members) {
    if (isNamed(names, name)) continue;
    const char* where = paths.size() == 1 ? paths[0] : "the archives";
    run.lines.flush();
    std::fprintf(stderr, "d88cut: no member %s in %s\n", name.c_str(), shownPath(where).c_str());
    failed.push_back(std::string(where) + ": " + name);
  }
  return images;
}

bool openImageToCut(const ImageToCut& image, bool& tooLarge, int& error, std::string& reason) {
  Inputs& opened = inputs();
  tooLarge = false;
  error = 0;
  if (image.member < 0) {
    std::unique_ptr<ImageInput> input = opened.take(image.source);
    if (input == nullptr) {
      input = std::make_unique<ImageInput>();
      input->open(image.source.c_str());
    }
    if (!input->isOpen()) {
      tooLarge = input->tooLarge();
      error = input->openError();
      return false;
    }
    input->openPlain(gDiskImage);
    return true;
  }
  // Members are cut in archive order: the walk goes on from where it
  // stands, and starts again only for an earlier member or another archive.
  if (opened.walkPath != image.source) {
    opened.walk = opened.take(image.source);
    if (opened.walk == nullptr) {
      opened.walk = std::make_unique<ImageInput>();
      opened.walk->open(image.source.c_str());
    }
    opened.walkPath = opened.walk->isArchive() ? image.source : std::string();
    opened.started = false;
  }
  if (!opened.walkPath.empty() && (!opened.started || image.member < opened.nextOrdinal)) {
    opened.nextOrdinal = 0;
    opened.started = opened.walk->startMembers();
  }
  ArchiveMember* member = nullptr;
  while (opened.started && opened.nextOrdinal <= image.member) {
    member = opened.walk->nextMember();
    if (member == nullptr) break;
    ++opened.nextOrdinal;
  }
  if (member == nullptr || opened.nextOrdinal != image.member + 1) {
    opened.started = false;
    const std::string why = opened.walk != nullptr ? opened.walk->archiveError() : std::string();
    reason = why.empty() ? "cannot be read" : why;
    return false;
  }
  if (member->openIn(gDiskImage)) return true;
  reason = member->reason();
  return false;
}
