// The formats a disk image comes in, known by their content (headers,
// signatures, a size that fits one geometry), never by a file's name. Each
// other format is read whole and given to the reader as the same disk in
// the D88 form it walks.
#ifndef D88CUT_INPUT_DISK_FORMAT_H
#define D88CUT_INPUT_DISK_FORMAT_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "image/d88_image.h"
#include "image/image_source.h"
#include "input/d88_writer.h"

// What a format does not record of a disk.
enum FormatGap : unsigned {
  kGapIds = 1,      // sector IDs: made from the geometry (C, H, R from 1, N from the size)
  kGapDeleted = 2,  // deleted-data marks
  kGapStatus = 4,   // CRC errors and the rest of the controller's status
};

struct DiskFormat {
  const char* name;  // "D88", "FDI", ...
  unsigned gaps;     // FormatGap bits
  // True iff the first bytes (available of them, at most a D88 disk
  // header's 688) and the image's size (-1: not known) are this format's.
  bool (*recognises)(const std::uint8_t* head, std::size_t available, std::int64_t size);
  // Reads the whole image into disk. False iff it is damaged: reason then
  // says how. Every count and size is checked against source's size
  // before anything is allocated.
  bool (*read)(ImageSource& source, D88Writer& disk, std::string& reason);
  // What a failed read is called before its reason: "damaged FDI image".
  const char* failedAs;
};

// D88 itself: read as it stands.
extern const DiskFormat kD88Format;

// The format other than D88 whose content the first bytes and size are,
// or nullptr when no format knows them.
const DiskFormat* recogniseFormat(const std::uint8_t* head, std::size_t available,
                                  std::int64_t size);

// What an image was opened as: its format and its size as given (before
// it was read into the D88 form).
struct OpenedAs {
  const DiskFormat* format = &kD88Format;
  std::int64_t size = 0;
  // The bytes as given, when format is not D88 and they were read into
  // its D88 form: what a hash of the file as a whole is of.
  std::unique_ptr<ImageSource> original;
};

// Hands source to image in the D88 form: as it stands for D88, read
// through format otherwise; opened says what it was. Returns false iff it
// cannot be read (reason: "damaged FDI image: ..."); image is then closed.
bool openInFormat(const DiskFormat& format, std::unique_ptr<ImageSource> source, D88Image& image,
                  std::string& reason, OpenedAs& opened);

// What format does not record, in words: "sector IDs (made from the
// geometry), deleted marks, CRC state"; "" when it records them all.
std::string formatGapWords(unsigned gaps);

#endif
