// The hashes d88info --hash gives: of an image (or archive member) as a
// whole and of each of its disks, read once. A disk's bytes run from its
// offset for the size its header gives, clipped to the file: exactly the
// bytes of that disk written out as a file of its own. CRC32 is zlib's,
// MD5 and SHA-1 nettle's.
#ifndef D88CUT_D88INFO_IMAGE_HASHES_H
#define D88CUT_D88INFO_IMAGE_HASHES_H

#include <cstdint>
#include <memory>
#include <vector>

#include "image/d88_image.h"

constexpr int kMd5Size = 16;
constexpr int kSha1Size = 20;

// Whether a run hashes its images and their disks (--hash).
enum class Hashing { kNone, kImageAndDisks };

struct ByteHashes {
  std::int64_t size = 0;
  std::uint32_t crc32 = 0;
  std::uint8_t md5[kMd5Size] = {};
  std::uint8_t sha1[kSha1Size] = {};
};

struct DiskHashes {
  std::int64_t offset = 0;
  std::uint8_t writeProtect = 0;  // its header's byte 26
  ByteHashes bytes;
};

struct ImageHashes {
  bool complete = false;  // false: a read failed, and the hashes are of no use
  ByteHashes whole;
  std::vector<DiskHashes> disks;  // one a disk, in file order
};

// The write-protect byte set the other way: 0x00 for 0x10, else 0x10.
std::uint8_t otherWriteProtect(std::uint8_t value);

// Reads images for their hashes through a buffer of its own, allocated
// once (one hasher a thread that reads).
class ImageHasher {
 public:
  ImageHasher();
  ImageHasher(const ImageHasher&) = delete;
  ImageHasher& operator=(const ImageHasher&) = delete;

  // Hashes the image open in image: the whole and each disk. When the
  // image was read from another format, asGiven holds its bytes as given,
  // and the whole is theirs (a list names the file as it circulates).
  // Returns false iff not every byte arrived (out.complete is then false
  // too). Leaves no disk of image selected.
  bool hash(D88Image& image, ImageHashes& out, ImageSource* asGiven = nullptr);

  // The hashes of disk's bytes, read again from image, with its
  // write-protect byte set the other way (0x10 for any value but 0x10,
  // 0x00 for 0x10). Returns false iff the disk is too short to hold the
  // byte or not every byte arrived.
  bool hashWriteProtectVariant(D88Image& image, const DiskHashes& disk, ByteHashes& out);

 private:
  // The hashes of every byte of source; false iff not every one arrived.
  bool hashAsGiven(ImageSource& source, ByteHashes& out);

  // Large enough that each read's own cost is small beside its bytes'
  // (the page pays for every read), small enough to stay in the
  // processor's cache for the three hashes that read it.
  static constexpr std::size_t kChunkSize = std::size_t{1} << 18;
  std::unique_ptr<std::uint8_t[]> buffer;
};

#endif
