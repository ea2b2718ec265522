#include "input/path_images.h"

#include "input/folder_names.h"

bool PathImages::open(const char* given, SourceOpener opener) {
  path = given;
  opened = input.open(given, opener);
  plainGiven = false;
  started = false;
  at = -1;
  member = nullptr;
  consumed = false;
  return opened;
}

void PathImages::describe(const ArchiveMember& from, NamedImage& out) const {
  out.path = path;
  out.inArchive = true;
  out.member = from.name();
  out.shown = path + ": " + from.name();
  out.stem = imageStem(from.name());
  out.ordinal = at;
  out.reason.clear();
  switch (from.kind()) {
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
    return &current;
  }
  member = walkTo(at + 1);
  if (member == nullptr) return nullptr;
  describe(*member, current);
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
  return openMember(current.ordinal, image, reason);
}

bool PathImages::openMember(int ordinal, D88Image& image, std::string& reason) {
  if (at != ordinal || member == nullptr || consumed) member = walkTo(ordinal);
  if (member == nullptr) {
    image.open(nullptr);
    reason = input.archiveError().empty() ? "cannot be read" : input.archiveError();
    return false;
  }
  consumed = true;
  if (member->openIn(image)) return true;
  reason = member->reason();
  return false;
}
