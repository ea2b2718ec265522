#include "d88cut/archive_cut.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "d88cut/d88cut.h"
#include "d88cut/output_files.h"
#include "image/d88_image.h"
#include "platform/folder.h"

namespace {

bool isNamed(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

const char* skipReason(MemberKind kind) {
  return kind == MemberKind::kArchive ? "an archive inside the archive, not opened"
                                      : "not a D88 image";
}

// The first walk: which members there are and which images are chosen.
class Survey : public MemberVisitor {
 public:
  explicit Survey(const CutOptions& cutOptions) : options(cutOptions) {}
  bool visit(ArchiveMember& member) override {
    names.push_back(member.name());
    const bool chosen = options.members.empty() || isNamed(options.members, member.name());
    if (chosen && member.kind() == MemberKind::kImage) ++images;
    if (chosen && member.kind() == MemberKind::kUnreadable) ++unreadable;
    return true;
  }
  const CutOptions& options;
  std::vector<std::string> names;
  int images = 0;
  int unreadable = 0;
};

// The second walk: each chosen image member cut, each other one named.
class Cut : public MemberVisitor {
 public:
  Cut(const CutOptions& cutOptions, int imageCount) : options(cutOptions), several(imageCount > 1) {}

  bool visit(ArchiveMember& member) override {
    const bool named = isNamed(options.members, member.name());
    if (!options.members.empty() && !named) return true;
    const std::string shown = std::string(options.image) + ": " + member.name();
    switch (member.kind()) {
      case MemberKind::kImage:
        cutMember(member, shown);
        break;
      case MemberKind::kUnreadable:
        fail(shown, member.reason());
        break;
      case MemberKind::kNotImage:
      case MemberKind::kArchive:
        if (named) {
          fail(shown, skipReason(member.kind()));
        } else if (options.list) {
          std::printf("skipped %s: %s\n", member.name().c_str(), skipReason(member.kind()));
        }
        break;
    }
    return true;
  }

  int status = 0;

 private:
  void fail(const std::string& shown, const std::string& reason) {
    std::fflush(stdout);
    std::fprintf(stderr, "d88cut: %s: %s\n", shown.c_str(), reason.c_str());
    status = 1;
  }

  // The member's own folder: its name's folder name, made unique.
  std::string folderOf(const std::string& memberName) {
    const std::string base = folderNameOf(memberName);
    std::string name = base;
    for (int n = 2; isNamed(folders, name); ++n) name = base + "-" + std::to_string(n);
    folders.push_back(name);
    return name;
  }

  void cutMember(ArchiveMember& member, const std::string& shown) {
    CutOptions memberOptions = options;
    if (several) memberOptions.folder = joinPath(options.folder, folderOf(member.name()));
    if (options.list) {
      std::printf("member %s", member.name().c_str());
      if (several) std::printf(" into %s/", memberOptions.folder.c_str());
      std::putchar('\n');
    }
    if (!member.openIn(gDiskImage)) return fail(shown, member.reason());
    if (cutOpenImage(memberOptions, shown.c_str()) != 0) status = 1;
  }

  const CutOptions& options;
  const bool several;
  std::vector<std::string> folders;
};

}  // namespace

int cutArchive(const CutOptions& options, ImageInput& input) {
  Survey survey(options);
  input.visitMembers(survey);
  for (const std::string& name : options.members) {
    if (isNamed(survey.names, name)) continue;
    std::fprintf(stderr, "d88cut: no member %s in %s\n", name.c_str(), options.image);
    return 1;
  }
  if (!options.list && !options.folder.empty() && !makeFolder(options.folder)) return 1;
  Cut cut(options, survey.images);
  const bool whole = input.visitMembers(cut);
  gDiskImage.open(nullptr);
  std::fflush(stdout);
  if (!whole) {
    std::fprintf(stderr, "d88cut: %s: %s\n", options.image, input.archiveError().c_str());
    cut.status = 1;
  }
  if (survey.images == 0 && survey.unreadable == 0 && options.members.empty()) {
    std::fprintf(stderr, "d88cut: %s holds no D88 image (d88info %s lists its members)\n",
                 options.image, options.image);
    cut.status = 1;
  }
  return cut.status;
}
