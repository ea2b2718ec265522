#include "d88info/disk_report.h"

#include <algorithm>
#include <cstring>

namespace {

// A track holds at most 65535 records: the walk ends at the sector count.
constexpr int kMaxTrackRecords = 65535;
SectorListing gTrackRecords[kMaxTrackRecords];
std::uint64_t gSortKeys[kMaxTrackRecords];

void addNote(DiskReport& report, NoteKind kind, const Place& place) {
  Note& note = report.notes[kind];
  if (note.count++ == 0) note.first = place;
}

Place recordPlace(int track, int index, const SectorListing& record) {
  Place place;
  place.track = track;
  place.record = index + 1;
  place.offset = record.position;
  place.hasHeader = true;
  place.header = record.header;
  return place;
}

std::uint32_t idKey(const SectorHeader& h) {
  return static_cast<std::uint32_t>(h.c) << 24 | static_cast<std::uint32_t>(h.h) << 16 |
         static_cast<std::uint32_t>(h.r) << 8 | h.n;
}

// Records whose ID stands earlier on the track. Sorting keeps this
// O(n log n) on a hostile track of 65535 records.
void noteDuplicates(DiskReport& report, int track, const SectorListing* records, int count) {
  for (int i = 0; i < count; ++i) {
    gSortKeys[i] =
        static_cast<std::uint64_t>(idKey(records[i].header)) << 32 | static_cast<std::uint32_t>(i);
  }
  std::sort(gSortKeys, gSortKeys + count);
  int duplicates = 0;
  int firstDuplicate = count;
  for (int i = 1; i < count; ++i) {
    if (gSortKeys[i] >> 32 == gSortKeys[i - 1] >> 32) {
      ++duplicates;
      firstDuplicate = std::min(firstDuplicate, static_cast<int>(gSortKeys[i] & 0xFFFFFFFFU));
    }
  }
  if (duplicates == 0) return;
  Note& note = report.notes[kDuplicateId];
  if (note.count == 0) note.first = recordPlace(track, firstDuplicate, records[firstDuplicate]);
  note.count += duplicates;
}

void describeTrack(D88Image& image, DiskReport& report, int track, std::int64_t fileSize) {
  const std::uint32_t offset = image.currentTrackOffset(track);
  if (offset == 0) return;
  const std::int64_t trackStart = report.offset + offset;
  if (offset > report.diskSize) {
    Place place;
    place.track = track;
    place.offset = trackStart;
    addNote(report, kOffsetBeyondDisk, place);
    return;
  }
  ++report.presentTracks;
  const SectorListing* records = nullptr;
  const int count = listTrack(image, track, &records);
  report.sectors += count;

  const std::int64_t diskEnd = report.offset + report.diskSize;
  bool countsDisagree = false;
  for (int i = 0; i < count; ++i) {
    const SectorHeader& h = records[i].header;
    const std::int64_t end = records[i].position + kSectorHeaderSize + h.dataLength;
    const Place place = recordPlace(track, i, records[i]);
    if (end > diskEnd) addNote(report, kPastDiskEnd, place);
    if (end > fileSize) addNote(report, kPastFileEnd, place);
    if (h.dataLength != nominalLength(h.n)) addNote(report, kLengthNotN, place);
    if (h.c != (track >> 1) || h.h != (track & 1)) addNote(report, kWrongCylinderHead, place);
    if (!countsDisagree && h.sectorCount != records[0].header.sectorCount) {
      countsDisagree = true;
      Place disagreeing = place;
      disagreeing.expectedCount = records[0].header.sectorCount;
      addNote(report, kCountDisagrees, disagreeing);
    }
  }
  noteDuplicates(report, track, records, count);

  // The walk ended before the sector count because the next header does
  // not fit in the file.
  const std::int64_t next = count == 0 ? trackStart
                                       : records[count - 1].position + kSectorHeaderSize +
                                             records[count - 1].header.dataLength;
  // A record whose data ran past the end already stands for that end.
  const bool endedEarly = count == 0 || count < records[0].header.sectorCount;
  if (endedEarly && next + kSectorHeaderSize > fileSize && (count == 0 || next <= fileSize)) {
    Place place;
    place.track = track;
    place.record = count + 1;
    place.offset = next;
    addNote(report, kPastFileEnd, place);
  }
}

void judgeLabel(D88Image& image, DiskReport& report) {
  if (!isTrackPresent(image, 0)) {
    report.verdict = LabelVerdict::kNoTrack0;
    return;
  }
  std::uint8_t sector[kIdSectorSize] = {};
  const int got = readIdentificationSector(image, sector);
  report.idBytes = got;
  if (carriesLabel(sector, got)) {
    report.verdict = LabelVerdict::kLabelled;
    return;
  }
  const SectorListing* records = nullptr;
  const int count = listTrack(image, 0, &records);
  bool found = false;
  for (int i = 0; i < count; ++i) {
    const SectorHeader& h = records[i].header;
    if (h.c == 0 && h.h == 0 && h.r == 1 && h.n == 1) found = true;
    if (h.r == 1 && report.r1Count < kMaxR1Shown) report.r1[report.r1Count++] = h;
  }
  if (!found) {
    report.verdict = LabelVerdict::kNoIdSector;
  } else if (got < kLabelOffset + kLabelSize) {
    report.verdict = LabelVerdict::kShortIdSector;
  } else {
    report.verdict = LabelVerdict::kOtherBytes;
    std::memcpy(report.labelBytes, sector + kLabelOffset, kLabelSize);
  }
}

}  // namespace

bool isTrackPresent(const D88Image& image, int track) {
  const std::uint32_t offset = image.currentTrackOffset(track);
  return offset != 0 && offset <= image.currentDiskSize();
}

int listTrack(D88Image& image, int track, const SectorListing** records) {
  *records = gTrackRecords;
  return image.listSectorRecords(track, gTrackRecords, kMaxTrackRecords);
}

bool describeDisk(D88Image& image, int index, std::int64_t fileSize, DiskReport& report) {
  report = DiskReport{};
  report.index = index;
  report.offset = image.diskOffset(index);
  if (!image.selectDisk(index)) return false;
  std::memcpy(report.name, image.diskName(), sizeof report.name);
  report.mediaType = image.mediaType();
  report.diskSize = image.currentDiskSize();
  for (int t = 0; t < kTrackCount; ++t) describeTrack(image, report, t, fileSize);
  judgeLabel(image, report);
  return true;
}

const char* mediaName(int mediaType) {
  switch (mediaType) {
    case 0x00:
      return "2D";
    case 0x10:
      return "2DD";
    case 0x20:
      return "2HD";
    case 0x30:
      return "1D";
    case 0x40:
      return "1DD";
    default:
      return nullptr;
  }
}

long nominalLength(int n) { return n >= 0 && n <= 9 ? 128L << n : -1; }
