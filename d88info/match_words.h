// What d88info --dat says of an image and of a disk, in text and in JSON.
#ifndef D88CUT_D88INFO_MATCH_WORDS_H
#define D88CUT_D88INFO_MATCH_WORDS_H

#include <cstdio>
#include <string>

#include "d88info/dump_match.h"
#include "d88info/known_dumps.h"

// "known: LIST: GAME: ROM", "known by CRC32: ...", "known, write protection
// differs: ...", or "unknown".
std::string dumpMatchText(const KnownDumps& known, const DumpMatch& match);

// As dumpMatchText for a file known whole; "known: LIST: GAME's disks 1-3
// in one file", "known: every disk, of more than one game", "partly known:
// 2 of 3 disks" or "unknown".
std::string imageMatchText(const KnownDumps& known, const ImageMatch& match);

// {"status": "known", "list": ..., "game": ..., "rom": ..., "by": "sha1" or
// "crc32", "write_protection_differs": false} or {"status": "unknown"}.
void printJsonDumpMatch(std::FILE* out, const KnownDumps& known, const DumpMatch& match);

// As printJsonDumpMatch for a file known whole; {"status": "disks_known",
// "list": ..., "game": ..., "disks": [1, 2, 3]} (list and game null for
// more than one game), {"status": "partly_known", "known_disks": 2,
// "disk_count": 3} or {"status": "unknown"}.
void printJsonImageMatch(std::FILE* out, const KnownDumps& known, const ImageMatch& match);

#endif
