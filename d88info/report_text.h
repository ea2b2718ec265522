// The words of d88info's report, shared by its text and JSON output.
#ifndef D88CUT_D88INFO_REPORT_TEXT_H
#define D88CUT_D88INFO_REPORT_TEXT_H

#include <cstddef>
#include <cstdio>

#include "d88info/disk_report.h"

// Why d88cut does not take the disk by its label; "" when it does.
void formatReason(char* out, std::size_t size, const DiskReport& report);
// A short name for scripts: "labelled", "no-track-0", ...
const char* verdictName(LabelVerdict verdict);

// One note, e.g. "2 records run past the end of the file, first at ...".
void formatNote(char* out, std::size_t size, NoteKind kind, const Note& note);
const char* noteKindName(NoteKind kind);

// The IDs of a track's records: folded as "R 1-18 N 1" when they are
// regular (C and H of the track, one N, lengths of 128 << N, R counting up
// by one), else listed in file order.
void printTrackIds(std::FILE* out, int track, const SectorListing* records, int count);

#endif
