/*
 * Builds a DiskReport for one disk of an image from its header, track table and records.
 * describeDisk runs the steps in an order they depend on: measureHeader settles how many track
 * entries are real, describeTrack walks those tracks and gathers notes and density counts, and
 * only then can noteMinorityDensity compare the totals. judgeLabel comes last and looks at track 0
 * alone, using isTrackPresent, which relies on the measured entry count. The helpers read
 * whichever disk the image has selected, so that selection must stay unchanged throughout.
 */
#include "d88info/disk_report.h"

#include <algorithm>
#include <cstring>

namespace {

// The place is stored only while the count is still 0, so "first" means first in call order;
// tracks must therefore be described in ascending order.
void addNote(DiskReport& report, NoteKind kind, const Place& place, int count = 1) {
  Note& note = report.notes[kind];
  if (note.count == 0) note.first = place;
  note.count += count;
}

// Needs a tally with a count above 0. tally.first counts from 0 and Place.record from 1, so a
// first of 3 becomes record 4.
Place recordPlace(int track, const Tally& tally) {
  Place place;
  place.track = track;
  place.record = tally.first + 1;
  place.offset = tally.record.position;
  place.hasHeader = true;
  place.header = tally.record.header;
  return place;
}

void addTally(DiskReport& report, NoteKind kind, int track, const Tally& tally) {
  if (tally.count > 0) addNote(report, kind, recordPlace(track, tally), tally.count);
}

void describeTrack(D88Image& image, TrackWalks& walks, DiskReport& report, int track,
                   std::int64_t fileSize) {
  const std::uint32_t offset = image.currentTrackOffset(track);
  if (offset == 0) return;
  // Table offsets are relative to the disk's start, while places hold file offsets: a disk at 1000
  // with a track offset of 688 gives 1688.
  const std::int64_t trackStart = report.offset + offset;
  // An offset equal to the disk size passes, as it does in isTrackPresent; the two tests must stay
  // in step.
  if (offset > report.diskSize) {
    Place place;
    place.track = track;
    place.offset = trackStart;
    addNote(report, kOffsetBeyondDisk, place);
    return;
  }
  ++report.presentTracks;
  TrackWalk& walk = walks.walk(image, report.index, track, fileSize);
  report.sectors += walk.count;

  // Within a kind the first place is the first record of the first track
  // that has one, as a walk over every record finds it.
  const std::int64_t diskEnd = report.offset + report.diskSize;
  addTally(report, kPastDiskEnd, track, walks.pastEnd(image, track, walk, diskEnd));
  addTally(report, kWrongCylinderHead, track, walks.wrongCylinderHead(walk, track));
  const Tally disagreeing = walks.tallyOf(walk, kWalkCountDisagrees);
  if (disagreeing.count > 0) {
    Place place = recordPlace(track, disagreeing);
    place.expectedCount = walk.firstRecord.header.sectorCount;
    addNote(report, kCountDisagrees, place);
  }
  // The notes that follow from what the walk counted by its records alone.
  for (const NoteKindRow& row : kNoteKinds) {
    if (row.walk != kWalkKindCount)
      addTally(report, row.kind, track, walks.tallyOf(walk, row.walk));
  }
  for (int d = 0; d < 2; ++d) {
    const Tally tally = walks.tallyOf(walk, d == 0 ? kWalkDoubleDensity : kWalkSingleDensity);
    if (tally.count == 0) continue;
    Note& note = report.densities[d];
    if (note.count == 0) note.first = recordPlace(track, tally);
    note.count += tally.count;
  }
  if (walk.endsAtFileEnd) {
    Place place;
    place.track = track;
    // The record that could not be read follows the counted ones: after 5 records it is record 6.
    // Its hasHeader stays false.
    place.record = walk.count + 1;
    place.offset = walk.next;
    addNote(report, kPastFileEnd, place);
  }
}

// The density most records of the disk have is the disk's; the others are
// noted. On a tie the disk counts as MFM.
void noteMinorityDensity(DiskReport& report) {
  const Note& mfm = report.densities[0];
  const Note& fm = report.densities[1];
  if (mfm.count == 0 || fm.count == 0) return;
  if (fm.count <= mfm.count) {
    report.notes[kSingleOnDouble] = fm;
  } else {
    report.notes[kDoubleOnSingle] = mfm;
  }
}

// The header ends where the first track starts: at the smallest non-zero
// offset among the entries that lie before the place they point to (in a
// short header, the entries past its end are bytes of a record and may
// read as small numbers).
void measureHeader(const D88Image& image, DiskReport& report) {
  std::uint32_t smallest = 0;
  int at = 0;
  for (int t = 0; t < kTrackCount; ++t) {
    const std::uint32_t offset = image.currentTrackOffset(t);
    // The first byte after entry t. It is above 0, so the comparison below also rejects absent
    // tracks.
    const auto entryEnd = static_cast<std::uint32_t>(kTrackTableOffset + 4 * (t + 1));
    if (offset >= entryEnd && (smallest == 0 || offset < smallest)) {
      smallest = offset;
      at = t;
    }
  }
  if (smallest == 0 || smallest >= static_cast<std::uint32_t>(kDiskHeaderSize)) return;
  report.headerSize = static_cast<int>(smallest);
  // With the table at byte 32, as in the D88 format, a smallest offset of 672 leaves (672 - 32) /
  // 4 = 160 entries. The division drops a partial entry.
  report.trackEntries = static_cast<int>((smallest - kTrackTableOffset) / 4);
  Place place;
  place.track = at;
  place.offset = report.offset + smallest;
  addNote(report, kShortHeader, place);
}

void judgeLabel(D88Image& image, TrackWalks& walks, DiskReport& report, std::int64_t fileSize) {
  if (!isTrackPresent(image, report, 0)) {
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
  const int count =
      walks.recordsOf(image, 0, walks.walk(image, report.index, 0, fileSize), &records);
  bool found = false;
  for (int i = 0; i < count; ++i) {
    const SectorHeader& h = records[i].header;
    if (h.c == 0 && h.h == 0 && h.r == 1 && h.n == 1) found = true;
    // r1Count stops at kMaxR1Shown, so it is the number of headers stored, not necessarily of R 1
    // records present. The loop runs on after a match to collect them.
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

bool isTrackPresent(const D88Image& image, const DiskReport& report, int track) {
  const std::uint32_t offset = image.currentTrackOffset(track);
  return track < report.trackEntries && offset != 0 && offset <= image.currentDiskSize();
}

bool describeDisk(D88Image& image, TrackWalks& walks, int index, std::int64_t fileSize,
                  DiskReport& report) {
  // Clears counts left from an earlier use, and also hashes, known and match, so the caller must
  // set those after this call.
  report = DiskReport{};
  report.index = index;
  report.offset = image.diskOffset(index);
  if (!image.selectDisk(index)) return false;
  std::memcpy(report.name, image.diskName(), sizeof report.name);
  report.mediaType = image.mediaType();
  report.writeProtect = image.writeProtect();
  report.diskSize = image.currentDiskSize();
  // A size of 0 does not end the description: each non-zero offset in the table is then noted as
  // beyond the disk, and the verdict becomes kNoTrack0.
  if (report.diskSize == 0) {
    Place place;
    place.track = -1;
    place.offset = report.offset;
    addNote(report, kDiskSizeZero, place);
  }
  measureHeader(image, report);
  for (int t = 0; t < report.trackEntries; ++t) describeTrack(image, walks, report, t, fileSize);
  noteMinorityDensity(report);
  judgeLabel(image, walks, report, fileSize);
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
