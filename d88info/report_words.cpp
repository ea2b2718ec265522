/*
 * Puts into words a disk's name, label verdict, notes, density bytes and sector records, all
 * gathered beforehand by the caller. Functions that take a buffer write it with snprintf, so text
 * that is too long is cut but stays terminated; the print functions write straight to the stream.
 * A track enters at printTrackListing, which points to an earlier track where it can and passes
 * what is left to printTrackIds, which uses printMarks for whatever is unusual about a record. No
 * state is kept here between calls.
 */
#include "d88info/report_words.h"

#include <cstring>

#include "d88info/escape.h"
#include "platform/shift_jis.h"

namespace {

// Appends to a NUL-terminated text of capacity size; what does not fit is
// left out.
void append(char* out, std::size_t size, const char* text) {
  // The new text starts at the old terminator and gets only the room that is left, so out must
  // already hold a terminated string shorter than size. With size 10 and "abc" in place, snprintf
  // is given 7 bytes and adds at most 6 characters.
  const std::size_t length = std::strlen(out);
  std::snprintf(out + length, size - length, "%s", text);
}

// The tests run from the least known place to the best known: a negative track leaves just the
// offset, record 0 names a track but no record, and the header is read only where hasHeader is
// set.
void formatPlace(char* out, std::size_t size, const Place& place) {
  if (place.track < 0) {
    std::snprintf(out, size, "offset %lld", static_cast<long long>(place.offset));
  } else if (place.record == 0) {
    std::snprintf(out, size, "track %d, offset %lld", place.track,
                  static_cast<long long>(place.offset));
  } else if (!place.hasHeader) {
    std::snprintf(out, size, "track %d, record %d, offset %lld", place.track, place.record,
                  static_cast<long long>(place.offset));
  } else {
    const SectorHeader& h = place.header;
    std::snprintf(out, size, "track %d, record %d (C %d H %d R %d N %d), offset %lld", place.track,
                  place.record, h.c, h.h, h.r, h.n, static_cast<long long>(place.offset));
  }
}

}  // namespace

DecodedName decodeDiskName(const DiskReport& report) {
  DecodedName name{};
  // The length comes from strlen, so report.name must be NUL-terminated. Check decoded before
  // using text.
  name.decoded =
      decodeShiftJis(asBytes(report.name), std::strlen(report.name), name.text, sizeof name.text);
  return name;
}

const char* verdictName(LabelVerdict verdict) {
  switch (verdict) {
    case LabelVerdict::kLabelled:
      return "labelled";
    case LabelVerdict::kNoTrack0:
      return "no-track-0";
    case LabelVerdict::kNoIdSector:
      return "no-id-sector";
    case LabelVerdict::kShortIdSector:
      return "short-id-sector";
    case LabelVerdict::kOtherBytes:
      return "other-bytes";
  }
  // Reached only by a value outside the enumeration. The switch has no default, so a compiler can
  // warn when a new verdict lacks its case.
  return "";
}

void formatReason(char* out, std::size_t size, const DiskReport& report) {
  // Gives the labelled case its empty result, which returns without writing anything more; size
  // must therefore be at least 1.
  out[0] = '\0';
  switch (report.verdict) {
    case LabelVerdict::kLabelled:
      return;
    case LabelVerdict::kNoTrack0:
      std::snprintf(out, size, "no track 0");
      return;
    case LabelVerdict::kNoIdSector: {
      // The bracket opened here is filled record by record and closed after the loop. Two records,
      // one C 0 H 0 N 0 and one C 1 H 0 N 1, end the text with "(R 1 is N 0, R 1 is C 1 H 0 N 1)".
      std::snprintf(out, size, "no sector C 0 H 0 R 1 N 1 on track 0 (");
      if (report.r1Count == 0) append(out, size, "no R 1");
      for (int i = 0; i < report.r1Count; ++i) {
        const SectorHeader& h = report.r1[i];
        char one[48];
        // With C and H already 0, only N keeps the record from being the wanted one, so only N is
        // named.
        if (h.c == 0 && h.h == 0) {
          std::snprintf(one, sizeof one, "%sR 1 is N %d", i > 0 ? ", " : "", h.n);
        } else {
          std::snprintf(one, sizeof one, "%sR 1 is C %d H %d N %d", i > 0 ? ", " : "", h.c, h.h,
                        h.n);
        }
        append(out, size, one);
      }
      append(out, size, ")");
      return;
    }
    case LabelVerdict::kShortIdSector:
      std::snprintf(out, size, "C 0 H 0 R 1 N 1 holds %d bytes, fewer than %d", report.idBytes,
                    kLabelOffset + kLabelSize);
      return;
    case LabelVerdict::kOtherBytes: {
      // Room for four output characters for each label byte, plus the terminator.
      char bytes[4 * kLabelSize + 1];
      escapeText(bytes, sizeof bytes, report.labelBytes, kLabelSize);
      std::snprintf(out, size, "bytes %d-%d are \"%s\"", kLabelOffset,
                    kLabelOffset + kLabelSize - 1, bytes);
      return;
    }
  }
}

// The kind is used directly as the index, here and in formatNote, so the rows of kNoteKinds must
// stay in the order of the NoteKind values.
const char* noteKindName(NoteKind kind) { return kNoteKinds[kind].name; }

// The row's words value picks the form. kWholeDisk and kShortHeader are full sentences and return
// from the switch; kStatus and kCounted go on to the shared form "count what, first at place",
// with a detail at the end for some kinds.
void formatNote(char* out, std::size_t size, const DiskReport& report, NoteKind kind) {
  const NoteKindRow& row = kNoteKinds[kind];
  const Note& note = report.notes[kind];
  const char* what = note.count == 1 ? row.one : row.many;
  char status[64] = "";
  switch (row.words) {
    case NoteWords::kWholeDisk:
      std::snprintf(out, size, "%s", row.one);
      return;
    case NoteWords::kShortHeader:
      // trackEntries is passed twice because entries count from 0: a table of 80 entries holds
      // 0-79, so 80 is both their number and the first entry that is not part of it.
      std::snprintf(out, size,
                    "the header is %d bytes long (the smallest track offset), so its track table "
                    "holds %d entries; the bytes read as entries %d-%d belong to track %d and are "
                    "not counted",
                    report.headerSize, report.trackEntries, report.trackEntries, kTrackCount - 1,
                    note.first.track);
      return;
    case NoteWords::kStatus:
      std::snprintf(status, sizeof status, "%s status 0x%02X (%s)", what, note.first.header.status,
                    sectorStatusName(note.first.header.status));
      // status is declared outside the switch because what points into it until the count line
      // below is written.
      what = status;
      break;
    case NoteWords::kCounted:
      break;
  }
  char place[128];
  formatPlace(place, sizeof place, note.first);
  std::snprintf(out, size, "%d %s, first at %s", note.count, what, place);
  char detail[64] = "";
  const SectorHeader& h = note.first.header;
  // The detail is the value found in the first record noted, even when count is higher. A header
  // that says 16 where 26 was expected adds ": 16, where the first record says 26"; for other
  // kinds detail stays empty and append adds nothing.
  if (kind == kLengthNotN) {
    std::snprintf(detail, sizeof detail, ": %d bytes", h.dataLength);
  } else if (kind == kCountDisagrees) {
    std::snprintf(detail, sizeof detail, ": %d, where the first record says %d", h.sectorCount,
                  note.first.expectedCount);
  } else if (kind == kNoteStatusOther) {
    std::snprintf(detail, sizeof detail, ": 0x%02X", h.status);
  } else if (kind == kOtherDensity) {
    std::snprintf(detail, sizeof detail, ": 0x%02X", h.density);
  }
  append(out, size, detail);
}

const char* densityName(std::uint8_t density) {
  return density == kDoubleDensity ? "MFM" : density == kSingleDensity ? "FM" : nullptr;
}

void printDensity(std::FILE* out, std::uint8_t density) {
  const char* name = densityName(density);
  if (name != nullptr) {
    std::fputs(name, out);
  } else {
    std::fprintf(out, "density 0x%02X", density);
  }
}

namespace {

// printMarks closes its bracket on the strength of this test, so it must be true only if at least
// one of the marks tested there gets printed; otherwise a "]" would appear without its "[".
bool hasMarks(const SectorHeader& h, std::uint8_t trackDensity) {
  return h.density != trackDensity || h.isFlagged();
}

// " [FM, deleted-data mark, status 0xB0 (data CRC error)]", or nothing.
void printMarks(std::FILE* out, const SectorHeader& h, std::uint8_t trackDensity) {
  if (!hasMarks(h, trackDensity)) return;
  // Whichever mark comes first prints the opening bracket, and then switches the separator to a
  // comma for the next one.
  const char* separator = " [";
  if (h.density != trackDensity) {
    std::fputs(separator, out);
    printDensity(out, h.density);
    separator = ", ";
  }
  if (h.isDeleted()) {
    std::fprintf(out, "%sdeleted-data mark", separator);
    separator = ", ";
  }
  if (h.status != kStatusNormal) {
    std::fprintf(out, "%sstatus 0x%02X", separator, h.status);
    const char* name = sectorStatusName(h.status);
    if (name != nullptr) std::fprintf(out, " (%s)", name);
  }
  std::fputc(']', out);
}

// True iff the two records print the same in a listing.
bool printSame(const SectorHeader& a, const SectorHeader& b) {
  // These are the values a listing shows. A value newly added to the listing must be compared here
  // too, or a run "x 3" would hide records that differ in it.
  return a.c == b.c && a.h == b.h && a.r == b.r && a.n == b.n && a.dataLength == b.dataLength &&
         a.density == b.density && a.isDeleted() == b.isDeleted() && a.status == b.status;
}

}  // namespace

void printTrackIds(std::FILE* out, int track, std::uint8_t density, const SectorListing* records,
                   int count) {
  if (count == 0) {
    std::fputs("no records", out);
    return;
  }
  // Needs the early return above, since there is no records[0] in an empty track.
  const SectorHeader& first = records[0].header;
  bool regular = true;
  for (int i = 0; i < count && regular; ++i) {
    const SectorHeader& h = records[i].header;
    // The track number holds C and H together: track 5 must have C 2 (5 >> 1) and H 1 (5 & 1). The
    // sum first.r + i is not cut to a byte, so R 255 followed by R 0 is not regular.
    regular = h.c == (track >> 1) && h.h == (track & 1) && h.n == first.n &&
              h.dataLength == nominalLength(h.n) && h.r == first.r + i;
  }
  if (regular) {
    if (count == 1) {
      std::fprintf(out, "R %d N %d", first.r, first.n);
    } else {
      std::fprintf(out, "R %d-%d N %d", first.r, first.r + count - 1, first.n);
    }
    // Only marked records are named after the range, as in "R 1-16 N 1 with R 5 [deleted-data
    // mark], R 9 [FM]".
    const char* separator = " with ";
    for (int i = 0; i < count; ++i) {
      const SectorHeader& h = records[i].header;
      if (!hasMarks(h, density)) continue;
      std::fprintf(out, "%sR %d", separator, h.r);
      printMarks(out, h, density);
      separator = ", ";
    }
    return;
  }
  // Each pass prints one run and steps over it; same starts at 1, so the loop always moves on. C
  // and H appear only where they differ from the track's, and the length only where it differs
  // from the one N gives: on track 4, a record C 9 H 0 R 1 N 2 of 256 bytes prints as "C 9 H 0 R 1
  // N 2 (256 bytes)", as N 2 means 512.
  for (int i = 0; i < count;) {
    const SectorHeader& h = records[i].header;
    int same = 1;
    while (i + same < count && printSame(records[i + same].header, h)) ++same;
    if (i > 0) std::fputs(", ", out);
    if (h.c != (track >> 1) || h.h != (track & 1)) std::fprintf(out, "C %d H %d ", h.c, h.h);
    std::fprintf(out, "R %d N %d", h.r, h.n);
    if (h.dataLength != nominalLength(h.n)) std::fprintf(out, " (%d bytes)", h.dataLength);
    printMarks(out, h, density);
    if (same > 1) std::fprintf(out, " x %d", same);
    i += same;
  }
}

void printTrackListing(std::FILE* out, D88Image& image, TrackWalks& walks, int disk, int track,
                       const TrackWalk& walk) {
  if (!walk.listedAt(disk, track)) {
    std::fprintf(out, "same records as disk %d track %d", walk.firstDisk, walk.firstTrack);
    return;
  }
  const Fold fold = walks.foldOf(walk);
  const SectorListing* records = nullptr;
  const int count = walks.recordsOf(image, track, walk, &records);
  if (!fold.found) {
    printTrackIds(out, track, walk.density, records, count);
    return;
  }
  // The last record is included in the range: record 2 with count 17 gives 2-18.
  std::fprintf(out, "same records as disk %d track %d, records %d-%d", fold.disk, fold.track,
               fold.record, fold.record + fold.count - 1);
  if (fold.count == count) return;
  std::fputs("; then ", out);
  // The shared records are the leading ones, so the rest starts at fold.count. It is judged
  // afresh, and can print as one range even if the whole track would not.
  printTrackIds(out, track, walk.density, records + fold.count, count - fold.count);
}
