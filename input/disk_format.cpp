/*
 * Picks the format of an image from its first bytes and its size, and opens an image in a given
 * format. Formats with a read function are converted through D88Writer into a D88 disk in memory;
 * one without, such as kD88Format, goes to the image unconverted.
 */
#include "input/disk_format.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "input/format_list.h"

namespace {

// The first format that recognises the image wins, so the order decides where two would accept it.
const DiskFormat* const kFormats[] = {&kImdFormat, &kNfdFormat, &kTd0Format, &kTd0AdvancedFormat,
                                      &kFddFormat, &kDimFormat, &kFdiFormat, &kDcpFormat,
                                      &kHdmFormat, &kRawFormat};

}  // namespace

const DiskFormat kD88Format{"D88", 0, nullptr, nullptr, ""};

const DiskFormat* recogniseFormat(const std::uint8_t* head, std::size_t available,
                                  std::int64_t size) {
  const auto* const known = std::find_if(
      std::begin(kFormats), std::end(kFormats),
      [&](const DiskFormat* format) { return format->recognises(head, available, size); });
  return known != std::end(kFormats) ? *known : nullptr;
}

bool openInFormat(const DiskFormat& format, std::unique_ptr<ImageSource> source, D88Image& image,
                  std::string& reason, OpenedAs& opened) {
  opened = OpenedAs{&format, source != nullptr ? source->size() : 0, nullptr};
  // A null source is allowed on this path alone; the conversion below dereferences it.
  if (format.read == nullptr) return image.open(std::move(source));
  D88Writer disk;
  std::string why;
  if (!format.read(*source, disk, why)) {
    reason = std::string(format.failedAs) + ": " + why;
    image.open(nullptr);
    return false;
  }
  // Keeps the unconverted source for the caller, as the image gets the converted bytes.
  opened.original = std::move(source);
  return image.open(disk.finish());
}

std::string formatGapWords(unsigned gaps) {
  std::string words;
  const auto add = [&](const char* word) {
    words += (words.empty() ? "" : ", ") + std::string(word);
  };
  if ((gaps & kGapIds) != 0) add("sector IDs (made from the geometry)");
  if ((gaps & kGapDeleted) != 0) add("deleted marks");
  if ((gaps & kGapStatus) != 0) add("CRC state");
  return words;
}
