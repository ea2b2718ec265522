// Fuzzes the reader: the input is an image (of any format the input layer
// reads, given to the reader in the D88 form), the arguments of the calls
// made on it and where its source fails to read. Whatever the bytes, no call may
// crash, read or write out of bounds, hang, or return more than its caller
// allowed.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "image/d88_image.h"
#include "input/disk_format.h"
#include "input/image_input.h"
#include "testing/faulty_source.h"

namespace {

// Reads from here on fail (-1: none).
std::int64_t gFaultFrom = -1;

[[noreturn]] void fail(const char* what, int got, int limit) {
  std::fprintf(stderr, "invariant broken: %s returned %d (limit %d)\n", what, got, limit);
  std::abort();
}

// The image's bytes, failing from gFaultFrom on.
std::unique_ptr<ImageSource> sourceOf(const std::vector<std::uint8_t>& bytes) {
  auto source = std::make_unique<BytesSource>(bytes);
  if (gFaultFrom < 0) return source;
  return withFault(std::move(source), gFaultFrom, INT64_MAX, EIO);
}

// Buffers sized exactly to what the call is allowed, so that ASan sees one
// byte written past it.
void checkReadSector(D88Image& image, int track, int c, int h, int r, int n, int length) {
  std::vector<std::uint8_t> buffer(length > 0 ? static_cast<std::size_t>(length) : 0);
  const int got = image.readSector(track, {c, h, r, n}, buffer.data(), length);
  if (got < 0 || got > (length > 0 ? length : 0)) fail("readSector", got, length);
}

void checkReadSectors(D88Image& image, int track, int c, int h, int r, int n, int total) {
  std::vector<std::uint8_t> buffer(total > 0 ? static_cast<std::size_t>(total) : 0);
  const int got = image.readSectors(track, {c, h, r, n}, buffer.data(), total);
  if (got < 0 || got > (total > 0 ? total : 0)) fail("readSectors", got, total);
  // Whole steps: every step but a last, partial one of the total is 128 << n.
  if (got != 0 && got != total && (n < 0 || n > 23 || got % (128 << n) != 0)) {
    fail("readSectors (whole steps)", got, total);
  }
  // A flagged sector is one the run counted, and it carries its flag.
  const D88Image::FoundSector& flagged = image.firstFlaggedSector();
  if (flagged.found && (got == 0 || !flagged.header.isFlagged() || flagged.track < 0 ||
                        flagged.track >= kTrackCount)) {
    fail("firstFlaggedSector", flagged.track, kTrackCount);
  }
}

void checkListSectorRecords(D88Image& image, int track, int capacity) {
  std::vector<SectorListing> records(capacity > 0 ? static_cast<std::size_t>(capacity) : 0);
  const int got = image.listSectorRecords(track, records.data(), capacity);
  if (got < 0 || got > (capacity > 0 ? capacity : 0)) fail("listSectorRecords", got, capacity);
}

// The reader that keeps no record must give what the one that keeps them
// gave: the same IDs of the track, the same bytes of each sector.
void checkAgainstScan(D88Image& image, D88Image& scanner, int track, const std::uint8_t* ids,
                      int listed, int length) {
  std::uint8_t scanned[4 * 32];
  if (scanner.listSectorIds(track, scanned, sizeof scanned) != listed ||
      std::memcmp(ids, scanned, static_cast<std::size_t>(listed)) != 0) {
    fail("listSectorIds (kept records against a scan)", listed, track);
  }
  const std::size_t size = length > 0 ? static_cast<std::size_t>(length) : 0;
  std::vector<std::uint8_t> kept(size);
  std::vector<std::uint8_t> fresh(size);
  SectorListing records[32];
  scanner.listSectorRecords(track, records, listed / 4);
  for (int i = 0; i < listed; i += 4) {
    const int got =
        image.readSector(track, {ids[i], ids[i + 1], ids[i + 2], ids[i + 3]}, kept.data(), length);
    const int again = scanner.readSector(track, {ids[i], ids[i + 1], ids[i + 2], ids[i + 3]},
                                         fresh.data(), length);
    if (got != again ||
        (got > 0 && std::memcmp(kept.data(), fresh.data(), static_cast<std::size_t>(got)) != 0)) {
      fail("readSector (kept records against a scan)", got, again);
    }
    // The first record of the walk with this ID gives its data length.
    int first = 0;
    while (std::memcmp(&ids[std::ptrdiff_t{4} * first], &ids[i], 4) != 0) ++first;
    const SectorListing& match = records[first];
    const std::int64_t readable =
        gFaultFrom >= 0 ? std::min(gFaultFrom, image.fileSize()) : image.fileSize();
    const std::int64_t inFile = readable - match.position - kSectorHeaderSize;
    const std::int64_t wanted = std::min<std::int64_t>(
        std::min<std::int64_t>(match.header.dataLength, length < 0 ? 0 : length),
        inFile < 0 ? 0 : inFile);
    if (got != wanted) {
      fail("readSector (against the walk's first match)", got, static_cast<int>(wanted));
    }
  }
}

int checkListSectorIds(D88Image& image, int track, std::uint8_t* ids, int capacity) {
  const int got = image.listSectorIds(track, ids, capacity);
  if (got < 0 || got > (capacity > 0 ? capacity : 0) || got % 4 != 0) {
    fail("listSectorIds", got, capacity);
  }
  return got;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  // Arguments come from the end of the input, the image from the rest.
  const int first = input.ConsumeIntegralInRange(-2, 20);
  const int last = input.ConsumeIntegralInRange(-2, 20);
  const int track = input.ConsumeIntegralInRange(-2, 166);
  const int r = input.ConsumeIntegralInRange(-1, 257);
  const int n = input.ConsumeIntegralInRange(-2, 33);
  const int length = input.ConsumeIntegralInRange(-3, 70000);
  const int capacity = input.ConsumeIntegralInRange(-5, 800);
  const int extraDisk = input.ConsumeIntegralInRange(-2, 70);
  // Most inputs read whole; some fail past a point, as a damaged file does.
  gFaultFrom = input.ConsumeBool() ? input.ConsumeIntegralInRange<std::int64_t>(0, 65535) : -1;
  const std::vector<std::uint8_t> bytes = input.ConsumeRemainingBytes<std::uint8_t>();

  // A file of another format is read into the D88 form first, as the
  // input layer does; a damaged one is refused and read no further.
  const std::size_t headSize = std::min<std::size_t>(bytes.size(), kDiskHeaderSize);
  const DiskFormat* format =
      looksLikeDisk(bytes.data(), headSize)
          ? &kD88Format
          : recogniseFormat(bytes.data(), headSize, static_cast<std::int64_t>(bytes.size()));
  if (format == nullptr) format = &kD88Format;
  static D88Image image;
  static D88Image scanner;
  scanner.setIndexCapacity(0);
  std::string reason;
  OpenedAs opened;
  if (!openInFormat(*format, sourceOf(bytes), image, reason, opened)) {
    if (format == &kD88Format || reason.empty()) fail("open", 0, 0);
    return 0;
  }
  if (!openInFormat(*format, sourceOf(bytes), scanner, reason, opened)) {
    fail("open (a second time)", 0, 0);
  }
  // The converted disk is held whole: its reads do not fail.
  if (format != &kD88Format) gFaultFrom = -1;
  const int count = image.diskCount();
  if (count < 0 || count > kMaxDisks) fail("diskCount", count, kMaxDisks);
  image.selectDisk(extraDisk);

  for (int disk = 0; disk < count && disk < 4; ++disk) {
    if (!image.selectDisk(disk)) continue;
    image.setSectorRange(first, last);
    // The arguments drawn from the input, on the track they name.
    checkReadSector(image, track, track >> 1, track & 1, r, n, length);
    checkReadSectors(image, track, track >> 1, track & 1, r, n, length);
    std::vector<std::uint8_t> exact(capacity > 0 ? static_cast<std::size_t>(capacity) : 0);
    checkListSectorIds(image, track, exact.data(), capacity);
    checkListSectorRecords(image, track, capacity / 4);
    // Then every ID that a track lists, read back, as a caller would.
    scanner.selectDisk(disk);
    for (int t = 0; t < kTrackCount; ++t) {
      std::uint8_t ids[4 * 32];
      const int listed = checkListSectorIds(image, t, ids, sizeof ids);
      checkAgainstScan(image, scanner, t, ids, listed, 1 + length % 1100);
      for (int i = 0; i < listed; i += 4) {
        checkReadSector(image, t, ids[i], ids[i + 1], ids[i + 2], ids[i + 3], 1 + length % 1100);
        checkReadSectors(image, t, ids[i], ids[i + 1], ids[i + 2], ids[i + 3], length % 6000);
      }
    }
  }
  image.selectDisk(count);
  return 0;
}
