// ImageInput: what the user names as an image, opened in the one place that
// every program goes through. The reader is handed an open source, never
// a path.
//
// A file or stream whose first bytes begin a plausible D88 disk header, and
// not an archive's signature (a 7z of stored data holds the image's header
// at byte 32), is a plain image and is never shown to an archive reader: it
// read as the path's source reads it, the same bytes at the same cost.
// Anything else is offered to the archive reader (zip, 7z, LZH, RAR 4 and
// 5, tar, and a lone gzip, bzip2 or xz file), which knows it by its
// content, never by its name; what no archive format knows is again a plain
// image.
#ifndef D88CUT_INPUT_IMAGE_INPUT_H
#define D88CUT_INPUT_IMAGE_INPUT_H

#include <memory>
#include <string>
#include <utility>

#include "image/d88_image.h"
#include "image/image_source.h"
#include "image/path_source.h"
#include "input/archive_member.h"
#include "input/archive_reader.h"
#include "input/disk_format.h"

class ImageInput {
 public:
  ImageInput();
  ~ImageInput();
  ImageInput(const ImageInput&) = delete;
  ImageInput& operator=(const ImageInput&) = delete;

  // Opens path through opener (a test's own sources, or openPathSource).
  // Returns false iff it cannot be opened as openPathSource says;
  // openError() and tooLarge() then say why.
  bool open(const char* path, SourceOpener opener = openPathSource);
  int openError() const { return opening.error; }
  bool tooLarge() const { return opening.tooLarge; }

  // True iff the last open succeeded and nothing has taken the image yet.
  bool isOpen() const { return source != nullptr; }
  bool isArchive() const { return archive != nullptr; }
  // Why what was opened, being no archive, is no D88 image, as whyNoDisk
  // says of its first bytes; "" for an image or an archive.
  const std::string& whyNoImage() const { return noDisk; }
  // True iff what was opened is no regular file but a stream, held in
  // memory: it cannot be opened again for the same bytes.
  bool isStream() const { return opening.held; }

  // The format of what was opened, being no archive: D88, or the one
  // whose content it is (disk_format.h); whyNoImage() is then "".
  const DiskFormat& plainFormat() const { return *format; }

  // REQUIRES: open() succeeded. Hands the image, as a plain one, to image,
  // in the D88 form; opened says what it was. Returns false iff a file of
  // another format cannot be read (reason says why).
  bool openPlain(D88Image& image, std::string& reason, OpenedAs& opened) {
    return openInFormat(*format, std::move(source), image, reason, opened);
  }

  // REQUIRES: isArchive(). The walk over the members, one at a time: start,
  // then each file member in archive order, valid until the next call;
  // null at the end or when the archive cannot be read on (archiveError()
  // then says why). startMembers returns false iff the walk cannot start.
  bool startMembers();
  ArchiveMember* nextMember();
  const std::string& archiveError() const { return error; }

  // The same, on a second walk over the same bytes that leaves the first
  // where it stands (for the members hard links name); its error is
  // secondError().
  bool startSecondWalk();
  ArchiveMember* nextInSecondWalk();
  const std::string& secondError() const { return linkError; }

  // The name a lone compressed file gives its one member: the archive's
  // stem (imageStem: "a.d88.gz" gives "a.d88").
  const std::string& loneMemberName() const { return loneName; }

 private:
  std::unique_ptr<ImageSource> source;
  SourceOpening opening;
  ArchiveHandle archive;
  std::string error;
  ArchiveHandle second;  // made at the first startSecondWalk
  std::string linkError;
  std::string loneName;
  std::string noDisk;
  const DiskFormat* format = &kD88Format;
};

// What a D88 image is, the one notion every program asks: the first bytes
// (available of them) begin a plausible D88 disk iff the whole header is
// there, its byte 26 (the write protection) is 0x00 or 0x10, and its
// smallest track offset that is not 0 (where the first track starts) is 672
// or 688 (of the first 160 offsets when it is 672: a header of 160 offsets),
// or, with every offset 0, the disk size is at least 688. Text, archives and compressed data fail
// this. whyNoDisk says why they fail ("600 bytes, fewer than a disk header", "byte 26 is 0x6C, no
// write-protection value"), "" when they do not.
std::string whyNoDisk(const std::uint8_t* header, std::size_t available);
bool looksLikeDisk(const std::uint8_t* header, std::size_t available);

// True iff the first bytes are those of an archive or of a compressed file
// of the kinds read here: the signatures of zip, 7z, RAR, gzip, bzip2, xz,
// LZH ("-lh" or "-lz" at byte 2) and tar ("ustar" at byte 257).
bool looksLikeArchive(const std::uint8_t* bytes, std::size_t count);

#endif
