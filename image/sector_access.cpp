// The sector operations of D88Image. Every read seeks to its track and scans
// the records from the first; no position is kept between calls or between
// the steps of a run. The stream's read window keeps those rescans cheap.
#include <algorithm>

#include "image/d88_image.h"

void D88Image::setSectorRange(int first, int last) {
  firstSector = first;
  lastSector = last;
}

bool D88Image::seekTrack(int track) {
  if (!imageFile.isOpen() || track < 0 || track >= kTrackCount) {
    return false;
  }
  // An offset equal to the disk size is accepted: it points at the end.
  const std::uint32_t offset = trackOffset[track];
  if (offset == 0 || offset > diskSize) {
    return false;
  }
  imageFile.seek(currentStart + offset);
  return true;
}

bool D88Image::readSectorHeader(SectorHeader& header) {
  std::uint8_t bytes[kSectorHeaderSize];
  if (imageFile.read(bytes, sizeof bytes) != sizeof bytes) {
    return false;
  }
  header = SectorHeader::decode(bytes);
  return true;
}

int D88Image::readSector(int track, int c, int h, int r, int n, std::uint8_t* buffer, int length) {
  lastMatch.found = false;
  if (length < 0 || !seekTrack(track)) {
    return 0;
  }
  // Header bytes 6-13 take no part in matching; the first match wins.
  for (int i = 0;; ++i) {
    SectorHeader header;
    if (!readSectorHeader(header) || header.sectorCount == 0) {
      return 0;
    }
    if (header.c == c && header.h == h && header.r == r && header.n == n) {
      // The data length, not N, says how many bytes the sector holds.
      const int wanted = std::min<int>(header.dataLength, length);
      lastMatch = FoundSector{true, track, header};
      return static_cast<int>(imageFile.read(buffer, static_cast<std::size_t>(wanted)));
    }
    imageFile.skip(header.dataLength);
    if (i + 1 >= header.sectorCount) {
      return 0;
    }
  }
}

int D88Image::readSectors(int track, int c, int h, int r, int n, std::uint8_t* buffer, int total) {
  firstFlagged = FoundSector{};
  if (n < 0 || n > 23) {
    return 0;
  }
  int chunk = 128 << n;
  int done = 0;
  while (done < total) {
    chunk = std::min(chunk, total - done);
    // A short step is not counted, though its bytes may stand in the buffer.
    if (readSector(track, c, h, r, n, buffer + done, chunk) < chunk) {
      return done;
    }
    if (!firstFlagged.found && lastMatch.header.isFlagged()) firstFlagged = lastMatch;
    done += chunk;
    // Only equality with lastSector changes track: a run that starts above
    // it keeps counting up on the same track.
    if (r == lastSector) {
      ++track;
      if (h == 0) {
        h = 1;
      } else {
        h = 0;
        ++c;
      }
      r = firstSector;
    } else {
      ++r;
    }
  }
  return done;
}

int D88Image::walkTrack(int track, int limit, std::uint8_t* ids, SectorListing* records) {
  if (!seekTrack(track)) {
    return 0;
  }
  int visited = 0;
  while (visited < limit) {
    const std::int64_t position = imageFile.position();
    SectorHeader header;
    if (!readSectorHeader(header) || header.sectorCount == 0) {
      break;
    }
    if (ids != nullptr) {
      std::uint8_t* id = ids + static_cast<std::ptrdiff_t>(visited) * 4;
      id[0] = header.c;
      id[1] = header.h;
      id[2] = header.r;
      id[3] = header.n;
    }
    if (records != nullptr) {
      records[visited] = SectorListing{header, position};
    }
    ++visited;
    imageFile.skip(header.dataLength);
    if (visited >= header.sectorCount) {
      break;
    }
  }
  return visited;
}

int D88Image::listSectorIds(int track, std::uint8_t* buffer, int capacity) {
  return 4 * walkTrack(track, capacity / 4, buffer, nullptr);
}

int D88Image::listSectorRecords(int track, SectorListing* records, int capacity) {
  return walkTrack(track, capacity, nullptr, records);
}
