#include "d88info/report_text.h"

#include <cstring>

#include "d88info/escape.h"

namespace {

// Appends to a NUL-terminated text of capacity size; what does not fit is
// left out.
void append(char* out, std::size_t size, const char* text) {
  const std::size_t length = std::strlen(out);
  std::snprintf(out + length, size - length, "%s", text);
}

void formatPlace(char* out, std::size_t size, const Place& place) {
  if (place.record == 0) {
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
  return "";
}

void formatReason(char* out, std::size_t size, const DiskReport& report) {
  out[0] = '\0';
  switch (report.verdict) {
    case LabelVerdict::kLabelled:
      return;
    case LabelVerdict::kNoTrack0:
      std::snprintf(out, size, "no track 0");
      return;
    case LabelVerdict::kNoIdSector: {
      std::snprintf(out, size, "no sector C 0 H 0 R 1 N 1 on track 0 (");
      if (report.r1Count == 0) append(out, size, "no R 1");
      for (int i = 0; i < report.r1Count; ++i) {
        const SectorHeader& h = report.r1[i];
        char one[48];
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
      char bytes[4 * kLabelSize + 1];
      escapeText(bytes, sizeof bytes, report.labelBytes, kLabelSize);
      std::snprintf(out, size, "bytes %d-%d are \"%s\"", kLabelOffset,
                    kLabelOffset + kLabelSize - 1, bytes);
      return;
    }
  }
}

const char* noteKindName(NoteKind kind) {
  switch (kind) {
    case kPastDiskEnd:
      return "past-disk-end";
    case kPastFileEnd:
      return "past-file-end";
    case kLengthNotN:
      return "length-not-n";
    case kDuplicateId:
      return "duplicate-id";
    case kWrongCylinderHead:
      return "wrong-c-h";
    case kCountDisagrees:
      return "count-disagrees";
    case kOffsetBeyondDisk:
      return "offset-beyond-disk";
    case kNoteKindCount:
      break;
  }
  return "";
}

void formatNote(char* out, std::size_t size, NoteKind kind, const Note& note) {
  const bool one = note.count == 1;
  const char* what = "";
  switch (kind) {
    case kPastDiskEnd:
      what = one ? "record runs past the end of the disk" : "records run past the end of the disk";
      break;
    case kPastFileEnd:
      what = one ? "record runs past the end of the file" : "records run past the end of the file";
      break;
    case kLengthNotN:
      what = one ? "record has a data length other than 128 << N"
                 : "records have a data length other than 128 << N";
      break;
    case kDuplicateId:
      what = one ? "record repeats an ID seen earlier on its track (the first is read)"
                 : "records repeat an ID seen earlier on their track (the first is read)";
      break;
    case kWrongCylinderHead:
      what = one ? "record has a C or H other than its track's"
                 : "records have a C or H other than their track's";
      break;
    case kCountDisagrees:
      what = one ? "track has records that disagree on the sector count"
                 : "tracks have records that disagree on the sector count";
      break;
    case kOffsetBeyondDisk:
      what = one ? "track offset lies beyond the disk size (the track is read as absent)"
                 : "track offsets lie beyond the disk size (the tracks are read as absent)";
      break;
    case kNoteKindCount:
      break;
  }
  char place[128];
  formatPlace(place, sizeof place, note.first);
  std::snprintf(out, size, "%d %s, first at %s", note.count, what, place);
  char detail[64] = "";
  const SectorHeader& h = note.first.header;
  if (kind == kLengthNotN) {
    std::snprintf(detail, sizeof detail, ": %d bytes", h.dataLength);
  } else if (kind == kCountDisagrees) {
    std::snprintf(detail, sizeof detail, ": %d, where the first record says %d", h.sectorCount,
                  note.first.expectedCount);
  }
  append(out, size, detail);
}

void printTrackIds(std::FILE* out, int track, const SectorListing* records, int count) {
  if (count == 0) {
    std::fputs("no records", out);
    return;
  }
  const SectorHeader& first = records[0].header;
  bool regular = true;
  for (int i = 0; i < count && regular; ++i) {
    const SectorHeader& h = records[i].header;
    regular = h.c == (track >> 1) && h.h == (track & 1) && h.n == first.n &&
              h.dataLength == nominalLength(h.n) && h.r == first.r + i;
  }
  if (regular) {
    if (count == 1) {
      std::fprintf(out, "R %d N %d", first.r, first.n);
    } else {
      std::fprintf(out, "R %d-%d N %d", first.r, first.r + count - 1, first.n);
    }
    return;
  }
  for (int i = 0; i < count; ++i) {
    const SectorHeader& h = records[i].header;
    if (i > 0) std::fputs(", ", out);
    if (h.c != (track >> 1) || h.h != (track & 1)) std::fprintf(out, "C %d H %d ", h.c, h.h);
    std::fprintf(out, "R %d N %d", h.r, h.n);
    if (h.dataLength != nominalLength(h.n)) std::fprintf(out, " (%d bytes)", h.dataLength);
  }
}
