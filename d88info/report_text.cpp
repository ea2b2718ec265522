/*
 * Prints a disk as one summary line followed by indented lines for its hash, match, notes and, on
 * request, tracks. The summary is written in pieces from the finished report, and the label's
 * verdict ends it. Only the track lines go back to the image, through the shared walks. The format
 * line is separate and goes to the stream its caller chooses.
 */
#include "d88info/report_text.h"

#include <cstdio>
#include <cstring>

#include "d88info/escape.h"
#include "d88info/hash_words.h"
#include "d88info/match_words.h"
#include "d88info/report_words.h"
#include "platform/console.h"

namespace {

void printMedia(int type) {
  const char* name = mediaName(type);
  if (name != nullptr) {
    std::printf("media 0x%02X (%s)", type, name);
  } else {
    std::printf("media 0x%02X", type);
  }
}

// On a terminal that takes UTF-8, or a console, the decoded name; elsewhere
// the bytes as ASCII escapes, so that scripts see stable text.
void printTextName(const DiskReport& report, bool utf8Terminal) {
  const DecodedName name = decodeDiskName(report);
  // Escapes can be longer than what they replace, so the buffer is four times the size of the
  // decoded name's.
  char text[4 * sizeof name.text];
  if (name.decoded && utf8Terminal) {
    escapeUtf8Text(text, sizeof text, name.text);
  } else {
    escapeText(text, sizeof text, asBytes(report.name), std::strlen(report.name));
  }
  // The remark depends on the decoding alone: a name that decodes but goes to a file is escaped
  // without it.
  printText(stdout, "\"%s\"%s", text, name.decoded ? "" : " (not Shift_JIS)");
}

}  // namespace

void printTextDisk(D88Image& image, TrackWalks& walks, const DiskReport& report, long long size,
                   const InfoOptions& options, bool utf8Terminal) {
  std::printf("disk %d at offset %lld: ", report.index, static_cast<long long>(report.offset));
  printTextName(report, utf8Terminal);
  std::fputs(", ", stdout);
  printMedia(report.mediaType);
  if (report.writeProtect == kWriteProtected) std::fputs(", write-protected", stdout);
  std::printf(", size %u, %d of %d tracks, %lld sector%s, ", report.diskSize, report.presentTracks,
              report.trackEntries, report.sectors, report.sectors == 1 ? "" : "s");
  char text[512];
  // Both branches end the summary line, left open after the sector count, so that what follows
  // starts on a line of its own.
  if (report.verdict == LabelVerdict::kLabelled) {
    std::puts("label: yes");
  } else {
    formatReason(text, sizeof text, report);
    std::printf("label: no, %s\n", text);
  }
  // The string hashText returns lives until the end of the statement, so c_str() stays valid
  // during the call.
  if (report.hashes != nullptr) std::printf("  hash: %s\n", hashText(*report.hashes).c_str());
  if (report.match != nullptr) {
    printText(stdout, "  %s\n", dumpMatchText(*report.known, *report.match).c_str());
  }
  for (int k = 0; k < kNoteKindCount; ++k) {
    if (report.notes[k].count == 0) continue;
    // Shares its buffer with the reason above; each text is printed before the next one overwrites
    // it.
    formatNote(text, sizeof text, report, static_cast<NoteKind>(k));
    std::printf("  note: %s\n", text);
  }
  if (!options.sectors) return;
  for (int t = 0; t < kTrackCount; ++t) {
    if (!isTrackPresent(image, report, t)) continue;
    const TrackWalk& walk = walks.walk(image, report.index, t, size);
    std::printf("  track %d (C %d H %d", t, t >> 1, t & 1);
    // A track without records shows no density: track 7 is then "track 7 (C 3 H 1): ".
    if (walk.count > 0) {
      std::fputs(", ", stdout);
      printDensity(stdout, walk.density);
    }
    std::fputs("): ", stdout);
    // The listing continues the line begun above, and the newline is added after it.
    printTrackListing(stdout, image, walks, report.index, t, walk);
    std::putchar('\n');
  }
}

void printFormatLine(std::FILE* out, const OpenedAs& opened) {
  // When no gap is named, the last two arguments are both empty and the line ends after "in the
  // file".
  const std::string missing = formatGapWords(opened.format->gaps);
  std::fprintf(out, "format: %s, %lld bytes in the file%s%s\n", opened.format->name,
               static_cast<long long>(opened.size),
               missing.empty() ? "" : "; not recorded: ", missing.c_str());
}
