// One member of an archive, as ImageInput gives it to PathImages.
#ifndef D88CUT_INPUT_ARCHIVE_MEMBER_H
#define D88CUT_INPUT_ARCHIVE_MEMBER_H

#include <cstdint>
#include <memory>
#include <string>

#include "image/d88_image.h"
#include "image/held_source.h"
#include "input/disk_format.h"

enum class MemberKind {
  kImage,       // its content begins a plausible D88 disk or is of a format read (format())
  kNotImage,    // a file whose content is no D88 disk
  kArchive,     // an archive or compressed file inside the archive: not opened
  kUnreadable,  // encrypted, an unsupported method, damaged: reason() says
  kHardLink,    // a hard link with no data of its own: linkTarget() names its target
  kNotFile,     // a symbolic link, device, FIFO or socket: reason() says
  kFolder,      // a folder entry: the files in it are members of their own
};

// A member read whole into memory by the thread that reads its archive,
// to be opened later on any thread (PathImages::openHeld).
struct HeldMember {
  const DiskFormat* format = &kD88Format;
  std::unique_ptr<HeldSource> bytes;
  std::int64_t size = 0;  // the bytes it gave, for a D88 image
  bool whole = false;     // read to its end without an error
  std::string reason;     // when not whole: why
};

class ArchiveMember {
 public:
  virtual ~ArchiveMember() = default;
  // UTF-8: names in Shift_JIS (CP932) without a UTF-8 mark are decoded.
  virtual const std::string& name() const = 0;
  virtual MemberKind kind() const = 0;
  // Why a member is unreadable or no file, or why openIn failed; ""
  // otherwise.
  virtual const std::string& reason() const = 0;
  // The earlier member a hard link names (UTF-8, as name()); "" for any
  // other member.
  virtual const std::string& linkTarget() const = 0;
  // REQUIRES: kind() is kImage, and nothing else of the archive was read
  // since this member was given. Reads the whole member into memory and
  // hands it to image. Returns false iff it is larger than
  // HeldSource::kLimit (reason() "too large (more than 256 MiB)") or
  // cannot be read whole (reason() says why); image is then closed.
  // An image of another format is read into the D88 form (false when it
  // is damaged); opened says what it was.
  virtual bool openIn(D88Image& image, OpenedAs& opened) = 0;
  // The format of a kImage member's content (D88 when it is a D88 image).
  virtual const DiskFormat& format() const = 0;
  // REQUIRES: as openIn, and format() is D88. Hands image the member read as a stream only as
  // far as its reads go, the bytes held taken from budget. Then, once
  // image is closed and before anything else of the archive is read,
  // finishFollowing reads the rest without holding it: false iff the
  // member cannot be read to its end, or the reads wanted more than budget
  // gave (reason() says which); size is then the member's size.
  virtual void followIn(D88Image& image, HoldBudget& budget) = 0;
  virtual bool finishFollowing(std::int64_t& size) = 0;
  // The size the archive gives the member; -1 when it gives none.
  virtual std::int64_t declaredSize() const = 0;
  // REQUIRES: as openIn. Reads the member whole into held: a D88 image
  // followed as followIn follows it, held as far as any read of it could
  // go (HeldSource::settle), what is held taken from budget, then finished
  // as finishFollowing finishes it; an image of another format held as
  // openIn holds it. The reads of it then give what they would have given
  // on the way.
  virtual void holdWhole(HeldMember& held, HoldBudget& budget) = 0;
};

// Why a member of that kind (kNotImage or kArchive) is skipped: "not a
// D88 image", "an archive inside the archive, not opened".
const char* skippedBecause(MemberKind kind);

#endif
