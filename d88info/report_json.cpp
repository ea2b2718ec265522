/*
 * Writes the JSON document piece by piece to standard output, without building it in memory, so
 * the order of the calls is the order of the members. The head comes first and leaves the disks
 * array open; each disk is then written as one complete object. Within a disk, tracks come from
 * the shared TrackWalks, which lets a track that repeats records already listed refer to them
 * instead of printing them again. Optional members carry their own commas, so moving one means
 * checking the separators around it.
 */
#include "d88info/report_json.h"

#include <cstring>
#include <utility>

#include "d88info/archive_report.h"
#include "d88info/escape.h"
#include "d88info/hash_words.h"
#include "d88info/match_words.h"
#include "d88info/report_words.h"

namespace {

// Records equal in every header field, one after another: their offsets
// step by the same amount.
bool sameHeader(const SectorHeader& a, const SectorHeader& b) {
  // Compares all header fields that are printed, so one object can stand for the whole run. The
  // position is left out, as it differs from record to record.
  return a.c == b.c && a.h == b.h && a.r == b.r && a.n == b.n && a.sectorCount == b.sectorCount &&
         a.dataLength == b.dataLength && a.density == b.density && a.deletedMark == b.deletedMark &&
         a.status == b.status;
}

// Writes runs of equal headers as one object with the offset of the run's first record. Five
// records, three alike and then two alike, give two objects with repeat 3 and 2. A count of 0
// gives an empty array.
void printJsonRecords(const SectorListing* records, int count) {
  std::fputs(", \"records\": [", stdout);
  for (int i = 0; i < count;) {
    const SectorHeader& h = records[i].header;
    // Starts at 1, for the record itself, so the outer loop moves on even when the next record
    // differs.
    int repeat = 1;
    while (i + repeat < count && sameHeader(records[i + repeat].header, h)) ++repeat;
    std::printf(
        "%s{\"c\": %d, \"h\": %d, \"r\": %d, \"n\": %d, \"sector_count\": %d, "
        "\"data_length\": %d, \"density\": %d, \"deleted_mark\": %d, \"status\": %d, "
        "\"offset\": %lld, \"repeat\": %d}",
        i > 0 ? ", " : "", h.c, h.h, h.r, h.n, h.sectorCount, h.dataLength, h.density,
        h.deletedMark, h.status, static_cast<long long>(records[i].position), repeat);
    i += repeat;
  }
  std::fputs("]", stdout);
}

// The first `count` records of the track are those of disk `disk` track
// `track` from its record `record` (1-based).
void printSameAs(const Fold& fold) {
  std::printf(", \"same_as\": {\"disk\": %d, \"track\": %d, \"record\": %d, \"count\": %d}",
              fold.disk, fold.track, fold.record, fold.count);
}

void printJsonTracks(D88Image& image, TrackWalks& walks, const DiskReport& report, long long size) {
  std::fputs(", \"tracks\": [", stdout);
  bool firstTrack = true;
  for (int t = 0; t < kTrackCount; ++t) {
    if (!isTrackPresent(image, report, t)) continue;
    const TrackWalk& walk = walks.walk(image, report.index, t, size);
    // Tracks alternate between the two heads: track 5 is C 2 (5 >> 1), H 1 (5 & 1).
    std::printf("%s\n    {\"track\": %d, \"c\": %d, \"h\": %d, \"offset\": %lld, ",
                firstTrack ? "" : ",", t, t >> 1, t & 1, static_cast<long long>(walk.start));
    firstTrack = false;
    std::printf("\"record_count\": %d, \"density\": ", walk.count);
    // A track without records has no density to show, so the member is null.
    if (walk.count > 0) {
      std::printf("%d", walk.density);
    } else {
      std::fputs("null", stdout);
    }
    // This walk's records are listed at another track. The object then refers to all of them, from
    // record 1, and has no "records" member.
    if (!walk.listedAt(report.index, t)) {
      printSameAs(Fold{true, walk.firstDisk, walk.firstTrack, 1, walk.count});
      std::fputs("}", stdout);
      continue;
    }
    const Fold fold = walks.foldOf(walk);
    const SectorListing* records = nullptr;
    const int count = walks.recordsOf(image, t, walk, &records);
    // A fold covers only the first records of the track. With 16 records and a fold of 10, same_as
    // names the ten and the array holds the six from the eleventh on; without a fold the whole
    // track is listed.
    if (fold.found) printSameAs(fold);
    // The records that the track named by same_as does not hold.
    const int listed = fold.found ? fold.count : 0;
    printJsonRecords(records + listed, count - listed);
    std::fputs("}", stdout);
  }
  std::fputs("]", stdout);
}

void printJsonNotes(const DiskReport& report) {
  std::fputs(", \"notes\": [", stdout);
  bool first = true;
  char text[512];
  for (int k = 0; k < kNoteKindCount; ++k) {
    const Note& note = report.notes[k];
    // Kinds that did not occur are left out, so the comma depends on what was written before and
    // not on k.
    if (note.count == 0) continue;
    std::fputs(first ? "" : ", ", stdout);
    first = false;
    std::fputs("{\"kind\": ", stdout);
    printJsonString(stdout, noteKindName(static_cast<NoteKind>(k)));
    std::printf(", \"count\": %d, \"track\": ", note.count);
    // A negative track means a note without a place on a track; record and offset are still
    // written.
    if (note.first.track < 0) {
      std::fputs("null", stdout);
    } else {
      std::printf("%d", note.first.track);
    }
    std::printf(", \"record\": %d, \"offset\": %lld, \"text\": ", note.first.record,
                static_cast<long long>(note.first.offset));
    formatNote(text, sizeof text, report, static_cast<NoteKind>(k));
    printJsonString(stdout, text);
    std::fputs("}", stdout);
  }
  std::fputs("]", stdout);
}

}  // namespace

void printJsonHead(const char* path, long long size, int count, const OpenedAs& opened,
                   const char* member, const ImageFacts& facts) {
  std::fputs("{\"file\": ", stdout);
  // Writing the path also tells whether it was valid text, so the encoding can only come after it.
  const bool pathIsText = printJsonPath(stdout, path);
  std::printf(", \"file_encoding\": \"%s\"", pathIsText ? "utf-8" : "bytes");
  if (member != nullptr) {
    std::fputs(", \"member\": ", stdout);
    // The inner call runs first, as an argument, so the member's path is written before its
    // encoding.
    printMemberEncoding(stdout, printJsonPath(stdout, member));
  }
  std::printf(", \"size\": %lld, \"disk_count\": %d, \"format\": \"%s\", \"file_size\": %lld", size,
              count, opened.format->name, static_cast<long long>(opened.size));
  std::fputs(", \"not_recorded\": [", stdout);
  const unsigned gaps = opened.format->gaps;
  // Becomes a comma after the first gap written, whichever that is: with only the last two bits
  // set, the array is ["deleted_marks", "crc_state"].
  const char* between = "";
  for (const auto& gap :
       {std::make_pair(kGapIds, "sector_ids"), std::make_pair(kGapDeleted, "deleted_marks"),
        std::make_pair(kGapStatus, "crc_state")}) {
    if ((gaps & gap.first) == 0) continue;
    std::printf("%s\"%s\"", between, gap.second);
    between = ", ";
  }
  std::fputs("]", stdout);
  if (facts.hashes != nullptr) {
    std::fputs(", \"hash\": ", stdout);
    if (facts.hashes->complete) {
      printJsonHashes(stdout, facts.hashes->whole);
    } else {
      std::fputs("null", stdout);
    }
  }
  if (facts.known != nullptr) {
    std::fputs(", \"match\": ", stdout);
    if (facts.match != nullptr) {
      printJsonImageMatch(stdout, *facts.known, *facts.match);
    } else {
      std::fputs("null", stdout);
    }
  }
  std::fputs(", \"disks\": [", stdout);
}

void printJsonDisk(D88Image& image, TrackWalks& walks, const DiskReport& report, long long size,
                   bool sectors) {
  std::printf("{\"index\": %d, \"offset\": %lld, \"name\": ", report.index,
              static_cast<long long>(report.offset));
  const DecodedName name = decodeDiskName(report);
  if (name.decoded) {
    printJsonText(stdout, name.text);
  } else {
    printJsonString(stdout, report.name);
  }
  std::fputs(", \"name_bytes\": ", stdout);
  // The bytes are given whether or not the name was decoded, so a script can decode them itself.
  // Like the name, they end at the first NUL, which report.name must have.
  printJsonHex(stdout, asBytes(report.name), std::strlen(report.name));
  std::printf(", \"name_encoding\": \"%s\"", name.decoded ? "shift_jis" : "bytes");
  std::printf(", \"media_type\": %d, \"media_name\": ", report.mediaType);
  const char* media = mediaName(report.mediaType);
  if (media != nullptr) {
    printJsonString(stdout, media);
  } else {
    std::fputs("null", stdout);
  }
  // The raw value stands beside the flag because only kWriteProtected counts as protected; another
  // non-zero value is written as it is, with false.
  std::printf(", \"write_protect\": %d, \"write_protected\": %s", report.writeProtect,
              report.writeProtect == kWriteProtected ? "true" : "false");
  std::printf(", \"disk_size\": %u, \"header_size\": %d, \"track_entries\": %d", report.diskSize,
              report.headerSize, report.trackEntries);
  // Ends in a comma, as do the optional hash and match after it, because "labelled" follows in any
  // case.
  std::printf(", \"tracks_present\": %d, \"sectors\": %lld, ", report.presentTracks,
              report.sectors);
  if (report.hashes != nullptr) {
    std::fputs("\"hash\": ", stdout);
    printJsonHashes(stdout, *report.hashes);
    std::fputs(", ", stdout);
  }
  if (report.match != nullptr) {
    std::fputs("\"match\": ", stdout);
    // A report with a match must also have known set, as the names are looked up there.
    printJsonDumpMatch(stdout, *report.known, *report.match);
    std::fputs(", ", stdout);
  }
  std::printf("\"labelled\": %s, \"verdict\": ",
              report.verdict == LabelVerdict::kLabelled ? "true" : "false");
  printJsonString(stdout, verdictName(report.verdict));
  std::fputs(", \"reason\": ", stdout);
  char text[512];
  formatReason(text, sizeof text, report);
  // The reason explains a missing label, so a labelled disk has null and the formatted text goes
  // unused.
  if (report.verdict == LabelVerdict::kLabelled) {
    std::fputs("null", stdout);
  } else {
    printJsonString(stdout, text);
  }
  if (report.verdict == LabelVerdict::kOtherBytes) {
    std::fputs(", \"label_bytes\": ", stdout);
    // The size is passed because the label is a field of fixed length, not a string that ends at a
    // NUL.
    printJsonString(stdout, report.labelBytes, kLabelSize);
  }
  printJsonNotes(report);
  // Only this part needs image, walks and size; the rest comes from the report alone.
  if (sectors) printJsonTracks(image, walks, report, size);
  std::fputs("}", stdout);
}
