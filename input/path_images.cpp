#include "input/path_images.h"

#include "input/folder_names.h"

bool PathImages::open(const char* given, SourceOpener opener, DiskCheck check) {
  path = given;
  diskCheck = check;
  opened = input.open(given, opener);
  plainGiven = false;
  started = false;
  at = -1;
  member = nullptr;
  consumed = false;
  current = NamedImage{};
  seen.clear();
  earlier.clear();
  return opened;
}

void PathImages::describe(const ArchiveMember& from, NamedImage& out) {
  out.path = path;
  out.inArchive = true;
  out.member = from.name();
  out.shown = path + ": " + from.name();
  out.stem = imageStem(from.name());
  out.ordinal = at;
  out.source = at;
  out.reason.clear();
  switch (from.kind()) {
    case MemberKind::kHardLink: {
      const auto target = earlier.find(from.linkTarget());
      if (target == earlier.end()) {
        out.state = ImageState::kNotRead;
        out.reason = "a hard link to no earlier member, not read";
      } else {
        const Linked& linked = seen[target->second];
        out.state = linked.state;
        out.reason = linked.reason;
        out.source = linked.source;
      }
      break;
    }
    case MemberKind::kNotFile:
      out.state = ImageState::kNotRead;
      out.reason = from.reason();
      break;
    case MemberKind::kImage:
      out.state = ImageState::kReadable;
      break;
    case MemberKind::kUnreadable:
      out.state = ImageState::kUnreadable;
      out.reason = from.reason();
      break;
    case MemberKind::kNotImage:
    case MemberKind::kArchive:
      out.state = ImageState::kSkipped;
      out.reason = skippedBecause(from.kind());
      break;
  }
}

const NamedImage* PathImages::next() {
  if (!input.isArchive()) {
    if (plainGiven || !opened) return nullptr;
    plainGiven = true;
    current = NamedImage{};
    current.path = path;
    current.shown = path;
    current.stem = imageStem(path);
    if (diskCheck == DiskCheck::kRequired && !input.whyNoImage().empty()) {
      current.state = ImageState::kNoDisk;
      current.reason = input.whyNoImage();
    }
    return &current;
  }
  member = walkTo(current.ordinal + 1);
  if (member == nullptr) return nullptr;
  describe(*member, current);
  // What a later hard link needs of it: the latest member of a name.
  earlier[current.member] = seen.size();
  seen.push_back(Linked{current.state, current.reason, current.source});
  return &current;
}

ArchiveMember* PathImages::walkTo(int ordinal) {
  if (!started || ordinal < at || (ordinal == at && consumed)) {
    at = -1;
    member = nullptr;
    started = input.startMembers();
    if (!started) return nullptr;
  }
  while (at < ordinal) {
    member = input.nextMember();
    consumed = false;
    if (member == nullptr) {
      started = false;
      return nullptr;
    }
    ++at;
  }
  return member;
}

bool PathImages::openIn(D88Image& image, std::string& reason) {
  if (!input.isArchive()) {
    if (!input.isOpen()) return false;
    input.openPlain(image);
    return true;
  }
  return openMember(current.source, image, reason);
}

bool PathImages::followIn(D88Image& image, HoldBudget& budget, std::string& reason) {
  following = nullptr;
  if (!input.isArchive()) return openIn(image, reason);
  // Opens the member as openMember does, then follows it instead.
  if (!openMember(current.source, image, reason, &budget)) return false;
  following = member;
  return true;
}

bool PathImages::finishFollowing(std::int64_t& size, std::string& reason) {
  if (following == nullptr) return true;
  const bool whole = following->finishFollowing(size);
  if (!whole) reason = following->reason();
  following = nullptr;
  return whole;
}

bool PathImages::openMember(int ordinal, D88Image& image, std::string& reason) {
  return openMember(ordinal, image, reason, nullptr);
}

bool PathImages::openMember(int ordinal, D88Image& image, std::string& reason, HoldBudget* budget) {
  if (at != ordinal || member == nullptr || consumed) member = walkTo(ordinal);
  if (member == nullptr) {
    image.open(nullptr);
    reason = input.archiveError().empty() ? "cannot be read" : input.archiveError();
    return false;
  }
  consumed = true;
  if (budget != nullptr) {
    member->followIn(image, *budget);
    return true;
  }
  if (member->openIn(image)) return true;
  reason = member->reason();
  return false;
}
