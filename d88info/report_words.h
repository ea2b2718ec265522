// The words of d88info's report, shared by its text and JSON output.
#ifndef D88CUT_D88INFO_REPORT_WORDS_H
#define D88CUT_D88INFO_REPORT_WORDS_H

#include <cstddef>
#include <cstdio>

#include "d88info/disk_report.h"

// The disk name decoded from Shift_JIS (code page 932) into UTF-8.
struct DecodedName {
  bool decoded;                      // false: the name is not valid Shift_JIS
  char text[3 * kDiskNameSize + 1];  // a Shift_JIS byte is at most 3 UTF-8 bytes
};
DecodedName decodeDiskName(const DiskReport& report);

// Why d88cut does not take the disk by its label; "" when it does.
void formatReason(char* out, std::size_t size, const DiskReport& report);
// A short name for scripts: "labelled", "no-track-0", ...
const char* verdictName(LabelVerdict verdict);

// Note `kind` of report, e.g. "2 records run past the end of the file,
// first at ...".
void formatNote(char* out, std::size_t size, const DiskReport& report, NoteKind kind);
const char* noteKindName(NoteKind kind);

// "MFM", "FM", or nullptr for another density byte.
const char* densityName(std::uint8_t density);
// The name, or "density 0xHH".
void printDensity(std::FILE* out, std::uint8_t density);

// The IDs of a track's records: folded as "R 1-18 N 1" when they are
// regular (C and H of the track, one N, lengths of 128 << N, R counting up
// by one), followed by " with R 5 [...], ..." for the records that carry a
// mark; else listed in file order, a run of records that print the same as
// one "R 200 N 1 x 65535". Marks in brackets: a density other than the
// track's (`density`), the deleted-data mark, a non-zero status.
void printTrackIds(std::FILE* out, int track, std::uint8_t density, const SectorListing* records,
                   int count);

// The records of `track` of disk `disk` (the image's current disk), whose
// walk is walk: "same records as disk 0 track 0" where an earlier track
// starts at the same place; "same records as disk 0 track 5, records
// 2-18" where an earlier listed track holds them, followed by "; then "
// and the rest as printTrackIds lists them; else printTrackIds.
void printTrackListing(std::FILE* out, D88Image& image, TrackWalks& walks, int disk, int track,
                       const TrackWalk& walk);

#endif
