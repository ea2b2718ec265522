/*
 * Computes size, CRC32, MD5 and SHA-1 in chunks through one shared buffer. ImageHasher::hash feeds
 * each chunk to a digest of the whole file and to the digests of the disks that the chunk
 * overlaps, so one pass serves both. hashWriteProtectVariant later rereads a single disk, using
 * the offset, size and write-protect byte that hash recorded, so hash has to succeed first.
 */
#include "d88info/image_hashes.h"

#include <nettle/md5.h>
#include <nettle/sha1.h>
#include <zlib.h>

#include <algorithm>

namespace {

// The running hashes of one run of bytes.
class Digest {
 public:
  Digest() {
    md5_init(&md5);
    sha1_init(&sha1);
  }
  void add(const std::uint8_t* bytes, std::size_t count) {
    crc = crc32(crc, bytes, static_cast<uInt>(count));
    md5_update(&md5, count, bytes);
    sha1_update(&sha1, count, bytes);
    size += static_cast<std::int64_t>(count);
  }
  // Leaves crc and size as they are, so a Digest must be replaced before it takes another run of
  // bytes.
  void finish(ByteHashes& out) {
    out.size = size;
    out.crc32 = static_cast<std::uint32_t>(crc);
    md5_digest(&md5, kMd5Size, out.md5);
    sha1_digest(&sha1, kSha1Size, out.sha1);
  }

 private:
  md5_ctx md5{};
  sha1_ctx sha1{};
  uLong crc = crc32(0, nullptr, 0);
  std::int64_t size = 0;
};

struct DiskRange {
  std::int64_t start;
  std::int64_t end;
};

}  // namespace

ImageHasher::ImageHasher() : buffer(new std::uint8_t[kChunkSize]) {}

bool ImageHasher::hashAsGiven(ImageSource& source, ByteHashes& out) {
  Digest digest;
  const std::int64_t size = source.size();
  std::int64_t position = 0;
  while (position < size) {
    const auto wanted =
        static_cast<std::size_t>(std::min<std::int64_t>(kChunkSize, size - position));
    const std::size_t got = source.readAt(position, buffer.get(), wanted);
    digest.add(buffer.get(), got);
    if (got < wanted) return false;
    position += static_cast<std::int64_t>(got);
  }
  digest.finish(out);
  return true;
}

bool ImageHasher::hash(D88Image& image, ImageHashes& out, ImageSource* asGiven) {
  const std::int64_t fileSize = image.fileSize();
  const int count = image.diskCount();
  out.complete = false;
  out.disks.assign(static_cast<std::size_t>(count), DiskHashes{});
  // The disks lie one after another, each starting where the one before
  // ends by its header's size; only the last can reach past the file.
  DiskRange ranges[kMaxDisks] = {};
  for (int i = 0; i < count; ++i) {
    const std::int64_t start = image.diskOffset(i);
    // A disk that cannot be selected gets an empty range. The selection must also come before
    // writeProtect(), which reads from the selected disk.
    const std::int64_t size = image.selectDisk(i) ? image.currentDiskSize() : 0;
    ranges[i] = DiskRange{start, std::min(start + size, fileSize)};
    out.disks[static_cast<std::size_t>(i)].offset = start;
    out.disks[static_cast<std::size_t>(i)].writeProtect = image.writeProtect();
  }
  image.selectDisk(-1);
  Digest whole;
  Digest disk;
  int current = 0;  // the disk being hashed
  std::int64_t position = 0;
  while (position < fileSize) {
    const auto wanted =
        static_cast<std::size_t>(std::min<std::int64_t>(kChunkSize, fileSize - position));
    const std::size_t got = image.readBytes(position, buffer.get(), wanted);
    whole.add(buffer.get(), got);
    const std::int64_t chunkEnd = position + static_cast<std::int64_t>(got);
    // A chunk may hold several disks, and a disk may span several chunks. With two disks of 960
    // bytes, the first chunk ends at 1920 and the loop finishes both. Bytes past the last disk
    // reach the whole's digest alone.
    while (current < count && ranges[current].start < chunkEnd) {
      const DiskRange& range = ranges[current];
      const std::int64_t from = std::max(range.start, position);
      const std::int64_t to = std::min(range.end, chunkEnd);
      if (to > from)
        disk.add(buffer.get() + (from - position), static_cast<std::size_t>(to - from));
      // The disk goes on in the next chunk, so its digest and current are kept; a disk ending
      // exactly at chunkEnd is finished now.
      if (range.end > chunkEnd) break;
      disk.finish(out.disks[static_cast<std::size_t>(current++)].bytes);
      disk = Digest();
    }
    if (got < wanted) return false;
    position = chunkEnd;
  }
  whole.finish(out.whole);
  // Replaces the whole's hashes only, as the disks exist just in the converted image. It reuses
  // buffer, which the loop above no longer needs.
  if (asGiven != nullptr && !hashAsGiven(*asGiven, out.whole)) return false;
  out.complete = true;
  return true;
}

// Not its own inverse: 0x30 gives 0x10, which gives 0x00.
std::uint8_t otherWriteProtect(std::uint8_t value) {
  return value == kWriteProtected ? 0x00 : kWriteProtected;
}

bool ImageHasher::hashWriteProtectVariant(D88Image& image, const DiskHashes& disk,
                                          ByteHashes& out) {
  if (disk.bytes.size <= kWriteProtectOffset) return false;
  Digest digest;
  std::int64_t done = 0;
  while (done < disk.bytes.size) {
    const auto wanted =
        static_cast<std::size_t>(std::min<std::int64_t>(kChunkSize, disk.bytes.size - done));
    const std::size_t got = image.readBytes(disk.offset + done, buffer.get(), wanted);
    if (got < wanted) return false;
    // The first chunk holds the byte, since the disk and kChunkSize are both larger than its
    // offset. It is changed in the buffer, before the digest sees it; the image stays as it was.
    if (done == 0) buffer[kWriteProtectOffset] = otherWriteProtect(disk.writeProtect);
    digest.add(buffer.get(), got);
    done += static_cast<std::int64_t>(got);
  }
  digest.finish(out);
  return true;
}
