// d88info's JSON document: its head, then one object per disk, which the
// caller separates and closes.
#ifndef D88CUT_D88INFO_REPORT_JSON_H
#define D88CUT_D88INFO_REPORT_JSON_H

#include "d88info/disk_report.h"
#include "d88info/dump_match.h"
#include "d88info/track_walks.h"
#include "input/disk_format.h"

// `{"file": ..., "file_encoding": ..., "size": ..., "disk_count": ..., "disks": [`;
// with a member (of the archive at path), `"member": ...` after the file;
// after the disk count, the format: `"format"`, `"file_size"` (its size as
// given; size is that of the D88 form read, what offsets count in) and
// `"not_recorded"`; with hashes (--hash), `"hash": {...}` before the disks,
// null when they are not complete (a read failed).
// What --hash and --dat add to the document: null for what was not asked.
struct ImageFacts {
  const ImageHashes* hashes = nullptr;
  const KnownDumps* known = nullptr;  // --dat
  const ImageMatch* match = nullptr;  // null with known: a read failed
};
// With known, `"match": {...}` after the hashes (null when match is).
void printJsonHead(const char* path, long long size, int count, const OpenedAs& opened,
                   const char* member = nullptr, const ImageFacts& facts = ImageFacts{});

// The object of one described disk; with sectors, its tracks and records.
void printJsonDisk(D88Image& image, TrackWalks& walks, const DiskReport& report, long long size,
                   bool sectors);

#endif
