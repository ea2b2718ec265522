/*
 * Looks hashes up among the known dumps and boils the results down to one ImageKnown kind.
 * matchImage tries the whole file, then each disk, and turns to a disk's write-protect variant
 * when the disk's own bytes match nothing. The kind of a file unknown as a whole then follows from
 * its disks. The variant's CRC32 is computed, not read, so the costly callback runs only when an
 * entry could match.
 */
#include "d88info/dump_match.h"

#include <zlib.h>

namespace {

DumpMatch matchBytes(const KnownDumps& known, const ByteHashes& hashes) {
  DumpMatch match;
  match.dump = known.findSha1(hashes.sha1);
  if (match.dump != nullptr && match.dump->size == hashes.size) return match;
  match.dump = nullptr;
  const KnownDump* const* first = nullptr;
  const KnownDump* const* last = nullptr;
  known.findCrc32(hashes.size, hashes.crc32, first, last);
  for (; first != last; ++first) {
    // An entry with a SHA-1 had its chance above: the same CRC32 and size under another SHA-1 is a
    // different dump.
    if (!(*first)->hasSha1) {
      match.dump = *first;
      match.byCrc32 = true;
      break;
    }
  }
  return match;
}

// The CRC32 of the disk's bytes with the write-protect byte changed: a
// CRC32 changes by the CRC of the change alone, carried over the bytes
// after it (zlib's crc32_combine), so nothing is read again.
std::uint32_t variantCrc32(const DiskHashes& disk) {
  std::uint8_t changed[kWriteProtectOffset + 1] = {};
  const std::uint8_t zeros[kWriteProtectOffset + 1] = {};
  changed[kWriteProtectOffset] =
      static_cast<std::uint8_t>(disk.writeProtect ^ otherWriteProtect(disk.writeProtect));
  // XORing two CRCs of equal length cancels CRC32's start and end values, leaving the change
  // alone. In a disk of 960 bytes it is then carried over the 933 after byte 26. The caller's size
  // check keeps that count from going negative.
  const uLong difference = crc32(0, changed, sizeof changed) ^ crc32(0, zeros, sizeof zeros);
  const auto after = static_cast<z_off_t>(disk.bytes.size - sizeof changed);
  return static_cast<std::uint32_t>(disk.bytes.crc32 ^ crc32_combine(difference, 0, after));
}

DumpMatch matchVariant(const KnownDumps& known, const DiskHashes& disk, int index,
                       const VariantHashes& variant) {
  if (disk.bytes.size <= kWriteProtectOffset) return DumpMatch{};
  const KnownDump* const* first = nullptr;
  const KnownDump* const* last = nullptr;
  known.findCrc32(disk.bytes.size, variantCrc32(disk), first, last);
  ByteHashes hashes;
  // The CRC32 merely finds candidates; matchBytes decides on the variant's full hashes.
  if (first == last || !variant(index, hashes)) return DumpMatch{};
  DumpMatch match = matchBytes(known, hashes);
  match.writeProtectDiffers = match.dump != nullptr;
  return match;
}

}  // namespace

void matchImage(const KnownDumps& known, const ImageHashes& hashes, const VariantHashes& variant,
                ImageMatch& out) {
  out = ImageMatch{};
  out.whole = matchBytes(known, hashes.whole);
  out.disks.resize(hashes.disks.size());
  for (std::size_t i = 0; i < hashes.disks.size(); ++i) {
    DumpMatch& disk = out.disks[i];
    disk = matchBytes(known, hashes.disks[i].bytes);
    if (disk.dump == nullptr) {
      disk = matchVariant(known, hashes.disks[i], static_cast<int>(i), variant);
    }
    if (disk.dump != nullptr) ++out.knownDisks;
  }
  const int count = static_cast<int>(out.disks.size());
  // Bytes past a lone disk change the file's hashes but not the disk's, so the disk's match, flags
  // included, stands for the file.
  if (out.whole.dump == nullptr && count == 1 && out.knownDisks == 1) out.whole = out.disks[0];
  if (out.whole.dump != nullptr) {
    out.kind = ImageKnown::kKnown;
  } else if (out.knownDisks > 0 && out.knownDisks == count) {
    out.kind = ImageKnown::kDisksKnown;
    out.oneGame = true;
    // No dump is null here, as knownDisks equals count.
    for (const DumpMatch& disk : out.disks) {
      const KnownDump& first = *out.disks[0].dump;
      if (disk.dump->list != first.list || disk.dump->game != first.game) out.oneGame = false;
    }
  } else if (out.knownDisks > 0) {
    out.kind = ImageKnown::kPartly;
  }
}
