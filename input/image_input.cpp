/*
 * Sorts what was opened into a plain D88 image, an archive or another known disk format, and walks
 * an archive's members. Opening tests the disk header first, and goes on to the archive reader and
 * then the format list only when that test fails or an archive signature shows. The two member
 * walks hold separate handles over the one source and separate error texts, so the second can run
 * while the first stands still.
 */
#include "input/image_input.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "image/d88_format.h"
#include "input/archive_reader.h"
#include "input/folder_names.h"

namespace {

// An older header ends after 160 track offsets.
constexpr std::uint32_t kShortHeaderSize = kTrackTableOffset + 160 * 4;

}  // namespace

// The first test that fails gives the text. The length test must come first, since the later ones
// index the whole header.
std::string whyNoDisk(const std::uint8_t* header, std::size_t available) {
  char text[96];
  if (available < static_cast<std::size_t>(kDiskHeaderSize)) {
    std::snprintf(text, sizeof text, "%zu byte%s, fewer than a disk header", available,
                  available == 1 ? "" : "s");
    return text;
  }
  const std::uint8_t protect = header[kWriteProtectOffset];
  if (protect != 0 && protect != kWriteProtected) {
    std::snprintf(text, sizeof text, "byte 26 is 0x%02X, no write-protection value", protect);
    return text;
  }
  // A header of 672 bytes holds 160 offsets: what would be the last four
  // is its first track's first record.
  std::uint32_t smallest = 0;
  for (int t = 0; t < kTrackCount; ++t) {
    // Offset 160 would lie at byte 32 + 4 * 160 = 672, which is already track data when the first
    // track starts there; read as an offset it could replace the true smallest.
    if (t == 160 && smallest == kShortHeaderSize) break;
    const std::uint32_t offset = readLe32(header + kTrackTableOffset + std::ptrdiff_t{4} * t);
    if (offset != 0 && (smallest == 0 || offset < smallest)) smallest = offset;
  }
  if (smallest != 0) {
    if (smallest >= kShortHeaderSize && smallest <= static_cast<std::uint32_t>(kDiskHeaderSize))
      return "";
    std::snprintf(text, sizeof text, "its first track would start at byte %lu, not 672 or 688",
                  static_cast<unsigned long>(smallest));
    return text;
  }
  // With every offset 0 there is no track start to judge by, so the disk size decides.
  const std::uint32_t size = readLe32(header + kDiskSizeOffset);
  if (size >= static_cast<std::uint32_t>(kDiskHeaderSize)) return "";
  std::snprintf(text, sizeof text, "no track, and a disk size of %lu, less than its header",
                static_cast<unsigned long>(size));
  return text;
}

bool looksLikeDisk(const std::uint8_t* header, std::size_t available) {
  return whyNoDisk(header, available).empty();
}

bool looksLikeArchive(const std::uint8_t* bytes, std::size_t count) {
  const auto startsWith = [&](std::size_t at, const char* magic, std::size_t length) {
    return count >= at + length && std::memcmp(bytes + at, magic, length) == 0;
  };
  // The xz signature's sixth byte is 0, supplied by the literal's own terminator; memcmp compares
  // it like the others.
  return startsWith(0, "PK\x03\x04", 4) || startsWith(0, "7z\xBC\xAF\x27\x1C", 6) ||
         startsWith(0, "Rar!\x1A\x07", 6) || startsWith(0, "\x1F\x8B", 2) ||
         startsWith(0, "BZh", 3) || startsWith(0, "\xFD\x37\x7A\x58\x5A", 6) ||
         startsWith(2, "-lh", 3) || startsWith(2, "-lz", 3) || startsWith(257, "ustar", 5);
}

ImageInput::ImageInput() = default;
ImageInput::~ImageInput() = default;

bool ImageInput::open(const char* path, SourceOpener opener) {
  // Both handles were opened over the old source, so they go before it is replaced.
  second.reset();
  archive.reset();
  error.clear();
  linkError.clear();
  noDisk.clear();
  format = &kD88Format;
  source = opener(path, opening);
  if (!source) return false;
  // Read from the window that open filled: no further system call.
  std::uint8_t header[kDiskHeaderSize];
  const std::size_t got = source->readAt(0, header, sizeof header);
  noDisk = whyNoDisk(header, got);
  if (noDisk.empty() && !looksLikeArchive(header, got)) return true;
  archive = openArchive(*source);
  // "dir/a.d88.gz" gives "a.d88".
  loneName = imageStem(path);
  if (archive != nullptr) {
    noDisk.clear();
  } else if (const DiskFormat* known = recogniseFormat(header, got, source->size())) {
    format = known;
    noDisk.clear();
  }
  // Opening succeeds even when nothing knew the content: the format is then still D88, and noDisk
  // keeps the reason for the caller.
  return true;
}

bool ImageInput::startMembers() {
  error.clear();
  return ::startMembers(*archive, error);
}

ArchiveMember* ImageInput::nextMember() { return ::nextMember(*archive, loneName, error); }

bool ImageInput::startSecondWalk() {
  linkError.clear();
  // Made once for each opened source and kept; later walks start again on the same handle.
  if (second == nullptr) second = openArchive(*source);
  if (second == nullptr) {
    linkError = "cannot be read";
    return false;
  }
  return ::startMembers(*second, linkError);
}

ArchiveMember* ImageInput::nextInSecondWalk() { return ::nextMember(*second, loneName, linkError); }
