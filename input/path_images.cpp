/*
 * Turns a path into a sequence of images and opens them on request. open() sets the state up,
 * next() describes one image at a time, and openIn or followIn then reads the one described last.
 * Archive members are reached by two walks that go forward only: walk gives the members in order,
 * and links fetches the bytes behind hard links without moving it. A member can be read once in a
 * walk, so the consumed flag tells when a walk has to start over.
 */
#include "input/path_images.h"

#include "input/folder_names.h"

bool PathImages::open(const char* given, SourceOpener opener, DiskCheck check) {
  path = given;
  diskCheck = check;
  opened = input.open(given, opener);
  plainGiven = false;
  // Fresh walks and empty hard-link records keep ordinals and names of an earlier path from
  // matching members of this one.
  walk = Walk{false};
  links = Walk{true};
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
  out.ordinal = walk.at;
  // A member holds its own bytes unless the hard-link case below puts its target's source here.
  out.source = walk.at;
  out.reason.clear();
  switch (from.kind()) {
    case MemberKind::kHardLink: {
      const auto target = earlier.find(from.linkTarget());
      if (target == earlier.end()) {
        out.state = ImageState::kNotRead;
        out.reason = "a hard link to no earlier member, not read";
      } else {
        // Takes the target's resolved source, so a link to a link leads straight to the bytes:
        // with member 0 a file, 1 a link to 0 and 2 a link to 1, all three have source 0.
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
    case MemberKind::kFolder:  // it stands for no image: named as other non-images are
      out.state = ImageState::kSkipped;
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
  // Counts from current and not from the walk, which openMember may have moved. current starts at
  // ordinal -1, so the first call asks for member 0.
  ArchiveMember* member = walkTo(walk, current.ordinal + 1);
  if (member == nullptr) return nullptr;
  describe(*member, current);
  // What a later hard link needs of it: the latest member of a name.
  earlier[current.member] = seen.size();
  seen.push_back(Linked{current.state, current.reason, current.source});
  return &current;
}

ArchiveMember* PathImages::walkTo(Walk& on, int ordinal) {
  // A member behind the walk, or the one it stands at once read, needs a fresh start. Standing at
  // 5 unread, asking for 5 returns at once and 7 takes two steps; asking for 3 starts over and
  // takes four.
  if (!on.started || ordinal < on.at || (ordinal == on.at && on.consumed)) {
    on.at = -1;
    on.member = nullptr;
    on.started = on.second ? input.startSecondWalk() : input.startMembers();
    if (!on.started) return nullptr;
  }
  while (on.at < ordinal) {
    on.member = on.second ? input.nextInSecondWalk() : input.nextMember();
    // A restart leaves the old flag standing; the step to the next member clears it here.
    on.consumed = false;
    if (on.member == nullptr) {
      // Makes the next call start anew instead of stepping on past the end.
      on.started = false;
      return nullptr;
    }
    ++on.at;
  }
  return on.member;
}

bool PathImages::openIn(D88Image& image, std::string& reason) {
  if (!input.isArchive()) {
    if (!input.isOpen()) return false;
    return input.openPlain(image, reason, openedImage);
  }
  return openMember(current.ordinal, current.source, image, reason);
}

bool PathImages::followIn(D88Image& image, HoldBudget& budget, std::string& reason) {
  following = nullptr;
  if (!input.isArchive()) return openIn(image, reason);
  // Opens the member as openMember does, then follows it instead.
  if (!openMember(current.ordinal, current.source, image, reason, &budget)) return false;
  // openMember used the links walk exactly when source and ordinal differ, so the member just
  // opened is the one that walk stands at.
  following = current.source == current.ordinal ? walk.member : links.member;
  // An image of another format was read whole: nothing is left to follow.
  if (&following->format() != &kD88Format) following = nullptr;
  return true;
}

bool PathImages::finishFollowing(std::int64_t& size, std::string& reason) {
  // Nothing is followed for a plain image or a member read whole; the size then comes from its
  // opening.
  if (following == nullptr) {
    size = openedImage.size;
    return true;
  }
  const bool whole = following->finishFollowing(size);
  if (!whole) reason = following->reason();
  following = nullptr;
  return whole;
}

bool PathImages::openMember(int ordinal, int source, D88Image& image, std::string& reason) {
  return openMember(ordinal, source, image, reason, nullptr);
}

bool PathImages::openMember(int ordinal, int source, D88Image& image, std::string& reason,
                            HoldBudget* budget) {
  return source == ordinal ? openAt(walk, ordinal, image, reason, budget)
                           : openAt(links, source, image, reason, budget);
}

bool PathImages::openAt(Walk& on, int ordinal, D88Image& image, std::string& reason,
                        HoldBudget* budget) {
  ArchiveMember* member = on.member;
  // A member that next() left unread opens where the walk stands, without a step.
  if (on.at != ordinal || member == nullptr || on.consumed) member = walkTo(on, ordinal);
  if (member == nullptr) {
    // Closes image, as a false return requires.
    image.open(nullptr);
    const std::string& why = on.second ? input.secondError() : input.archiveError();
    reason = why.empty() ? "cannot be read" : why;
    return false;
  }
  // Set before the read, so that a member whose opening fails is also reached afresh the next
  // time.
  on.consumed = true;
  openedImage = OpenedAs{&member->format(), 0, nullptr};
  if (budget != nullptr && &member->format() == &kD88Format) {
    member->followIn(image, *budget);
    return true;
  }
  if (member->openIn(image, openedImage)) return true;
  reason = member->reason();
  return false;
}

std::int64_t PathImages::memberSize() const {
  // holdMember reads walk.member without walking there, so the walk must still stand at this
  // member, unread. A hard link gives -1, as its bytes belong to another member.
  const bool own = input.isArchive() && current.source == current.ordinal &&
                   walk.at == current.ordinal && walk.member != nullptr && !walk.consumed;
  return own ? walk.member->declaredSize() : -1;
}

void PathImages::holdMember(HeldMember& held, HoldBudget& budget) {
  walk.consumed = true;
  walk.member->holdWhole(held, budget);
}

bool PathImages::openHeld(HeldMember& held, D88Image& image, std::string& reason,
                          OpenedAs& opened) {
  // Both ways hand over held.bytes, so a held member is good for one opening.
  if (held.format != &kD88Format) {
    return openInFormat(*held.format, std::move(held.bytes), image, reason, opened);
  }
  opened = OpenedAs{&kD88Format, held.size, nullptr};
  image.open(std::move(held.bytes));
  return true;
}
