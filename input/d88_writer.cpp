/*
 * Lays out one D88 disk in a byte vector and hands it over as an image source held in memory.
 * begin writes the header and has to come first, since startTrack stores offsets in it; addSector
 * then appends records, and finish sets the disk size. Sector counts are known when a track ends,
 * so endTrack goes back and fills them in, called by the next startTrack or by finish.
 */
#include "input/d88_writer.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "image/d88_format.h"

namespace {

void putLe16(std::uint8_t* at, std::size_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

void putLe32(std::uint8_t* at, std::size_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The converted disk, held as one block.
class WrittenSource final : public ImageSource {
 public:
  explicit WrittenSource(std::vector<std::uint8_t> disk) : bytes(std::move(disk)) {}
  std::int64_t size() const override { return static_cast<std::int64_t>(bytes.size()); }
  std::size_t readAt(std::int64_t position, std::uint8_t* out, std::size_t count) override {
    // A read that starts inside but runs past the end is cut short: of 10 bytes, 4 asked for at
    // position 8 give 2.
    if (position < 0 || position >= size()) return 0;
    const std::size_t from = static_cast<std::size_t>(position);
    const std::size_t chunk = std::min(count, bytes.size() - from);
    std::memcpy(out, bytes.data() + from, chunk);
    return chunk;
  }
  ReadFailure firstFailure() const override { return ReadFailure{}; }

 private:
  std::vector<std::uint8_t> bytes;
};

}  // namespace

void D88Writer::begin(std::uint8_t media, bool writeProtected, std::size_t reserve) {
  bytes.clear();
  bytes.reserve(std::min(reserve, kLimit));
  bytes.resize(kDiskHeaderSize, 0);
  bytes[kMediaTypeOffset] = media;
  bytes[kWriteProtectOffset] = writeProtected ? kWriteProtected : 0;
  std::fill(std::begin(given), std::end(given), false);
  inTrack = false;
}

bool D88Writer::startTrack(int track) {
  if (track < 0 || track >= kTrackCount || given[track]) return false;
  // Must come before the track fields are overwritten, as it fills in the counts of the track
  // before.
  endTrack();
  given[track] = true;
  inTrack = true;
  this->track = track;
  trackStart = bytes.size();
  trackRecords = 0;
  putLe32(bytes.data() + kTrackTableOffset + std::size_t{4} * static_cast<unsigned>(track),
          trackStart);
  return true;
}

std::uint8_t* D88Writer::addSector(const WrittenSector& sector, std::size_t length) {
  if (!inTrack || length > 0xFFFF || bytes.size() + kSectorHeaderSize + length > kLimit) {
    return nullptr;
  }
  const std::size_t at = bytes.size();
  bytes.resize(at + kSectorHeaderSize + length, 0);
  std::uint8_t* header = bytes.data() + at;
  header[0] = sector.c;
  header[1] = sector.h;
  header[2] = sector.r;
  header[3] = sector.n;
  header[kDensityOffset] = sector.density;
  header[kDeletedMarkOffset] = sector.deletedMark;
  header[kStatusOffset] = sector.status;
  putLe16(header + kDataLengthOffset, length);
  ++trackRecords;
  // Points into the vector, so it holds until the next call that adds a sector, which may move the
  // bytes.
  return header + kSectorHeaderSize;
}

void D88Writer::endTrack() {
  if (!inTrack) return;
  inTrack = false;
  if (trackRecords == 0) {
    // A track of no sector is absent.
    putLe32(bytes.data() + kTrackTableOffset + std::size_t{4} * static_cast<unsigned>(track), 0);
  }
  // Each record of a track carries the track's count.
  std::size_t at = trackStart;
  for (int i = 0; i < trackRecords; ++i) {
    putLe16(bytes.data() + at + kSectorCountOffset, static_cast<std::size_t>(trackRecords));
    // Reads back the length that addSector stored to find the next record.
    at += kSectorHeaderSize + readLe16(bytes.data() + at + kDataLengthOffset);
  }
}

bool D88Writer::copySector(const WrittenSector& sector, ImageSource& source, std::int64_t at,
                           std::size_t length, std::string& reason) {
  std::uint8_t* data = addSector(sector, length);
  // A short read counts as a failure; the sector stays appended, so the caller has to give up the
  // disk.
  if (data != nullptr && source.readAt(at, data, length) == length) return true;
  reason = data == nullptr ? kTooLarge : "cannot be read";
  return false;
}

std::unique_ptr<ImageSource> D88Writer::finish() {
  endTrack();
  putLe32(bytes.data() + kDiskSizeOffset, bytes.size());
  // Moves the bytes out, so begin is needed before the writer is used again.
  return std::make_unique<WrittenSource>(std::move(bytes));
}
