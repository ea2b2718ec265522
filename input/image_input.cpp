#include "input/image_input.h"

#include "image/d88_format.h"
#include "input/archive_reader.h"

namespace {

constexpr std::uint32_t kLargestDisk = std::uint32_t{64} << 20;

// "dir/a.d88.gz" gives "a.d88"; a name without an extension is kept.
std::string withoutLastExtension(const char* path) {
  std::string name(path);
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

}  // namespace

bool looksLikeDisk(const std::uint8_t* header, std::size_t available) {
  if (available < static_cast<std::size_t>(kDiskHeaderSize)) return false;
  const std::uint32_t size = readLe32(header + kDiskSizeOffset);
  return size >= static_cast<std::uint32_t>(kDiskHeaderSize) && size <= kLargestDisk;
}

ImageInput::ImageInput() = default;
ImageInput::~ImageInput() = default;

bool ImageInput::open(const char* path) {
  archive.reset();
  error.clear();
  if (!source.open(path)) return false;
  // Read from the window that open filled: no further system call.
  std::uint8_t header[kDiskHeaderSize];
  const std::size_t got = source.read(header, sizeof header);
  source.seek(0);
  if (looksLikeDisk(header, got)) return true;
  archive = openArchive(source);
  loneName = withoutLastExtension(path);
  return true;
}

bool ImageInput::visitMembers(MemberVisitor& visitor) {
  error.clear();
  return visitArchive(*archive, visitor, loneName, error);
}
