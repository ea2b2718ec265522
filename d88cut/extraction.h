// The 33 files cut out of each processed disk, and the cut itself.
#ifndef D88CUT_D88CUT_EXTRACTION_H
#define D88CUT_D88CUT_EXTRACTION_H

#include <cstddef>
#include <cstdio>
#include <string>

struct CutRun;

// One file of the numbered series: a run of 256-byte sectors from sector R
// of linear track t (C = t >> 1, H = t & 1); `skip` bytes are read but not
// written, `length` bytes are written. A row with track 0 ends its table.
struct ExtractEntry {
  int track;
  int firstSector;
  int skip;
  int length;
};

// Every run is of 256-byte sectors (N 1), 18 to a track.
constexpr int kExtractN = 1;
constexpr int kExtractLastSector = 18;

// BIOS, OPMDRV and PSGDRV, cut first, in that order.
inline constexpr const char* kSystemNames[] = {"BIOS", "OPMDRV", "PSGDRV"};
inline constexpr ExtractEntry kSystemRuns[] = {{0, 5, 0, 1280}, {78, 8, 0, 2560}, {65, 8, 0, 2304}};

// With 18 sectors to a track, the MB runs and then MA000-MA012 follow one
// another from track 66 R 11 to track 74 R 2, but for track 72 R 8-14;
// MA013 and MA014 lie on track 11.
// clang-format off
inline constexpr ExtractEntry kMaTable[] = {  // MA000-MA014, then the end row
    {69,  7, 0, 2048}, {69, 15, 0, 2816}, {70,  8, 0, 1280}, {70, 13, 0, 1280},
    {70, 18, 0, 1792}, {71,  7, 0, 1792}, {71, 14, 0, 1280}, {72,  1, 0,  512},
    {72,  3, 0, 1280}, {72, 15, 0, 1536}, {73,  3, 0, 2048}, {73, 11, 0, 2048},
    {74,  1, 0,  512}, {11,  9, 0, 1280}, {11, 14, 0, 1024},
    { 0,  0, 0,    0},
};
inline constexpr ExtractEntry kMbTable[] = {  // MB000-MB014, then the end row
    {66, 11, 0, 1024}, {66, 15, 0, 1536}, {67,  3, 0,  768}, {67,  6, 0,  768},
    {67,  9, 0, 1280}, {67, 14, 0, 1024}, {67, 18, 0,  768}, {68,  3, 0,  256},
    {68,  4, 0,  768}, {68,  7, 0, 1024}, {68, 11, 0,  512}, {68, 13, 0, 1024},
    {68, 17, 0,  768}, {69,  2, 0, 1024}, {69,  6, 0,  256},
    { 0,  0, 0,    0},
};
// clang-format on

// Calls visit(name, group, entry) for BIOS, OPMDRV, PSGDRV (group
// "system"), MA000-MA014 ("MA") and MB000-MB014 ("MB"), in the order they are
// cut; name points at a buffer that lasts for the call.
template <typename Visit>
void forEachCutFile(Visit visit) {
  for (std::size_t i = 0; i < sizeof kSystemRuns / sizeof kSystemRuns[0]; ++i) {
    visit(kSystemNames[i], "system", kSystemRuns[i]);
  }
  const struct {
    const ExtractEntry* table;
    const char* format;
    const char* group;
  } series[] = {{kMaTable, "MA0%02d", "MA"}, {kMbTable, "MB0%02d", "MB"}};
  for (const auto& each : series) {
    for (int j = 0; each.table[j].track != 0; ++j) {
      char name[16];
      std::snprintf(name, sizeof name, each.format, j);
      visit(static_cast<const char*>(name), each.group, each.table[j]);
    }
  }
}

// Reads skip + length bytes of the run `entry` (C = track >> 1, H = track &
// 1, N kExtractN) from the current disk of gDiskImage into transferBuffer
// and writes the file `name` in the output folder of run.files (the working
// directory unless set), printing "cutting ... PATH" to run.lines unless
// quiet. Returns true iff a file was written. Nothing read: returns false,
// prints nothing and leaves any file of that name as it was. A short run
// writes only what was read and warns. A file that cannot be written, or may
// not be replaced, is reported and an earlier file of that name kept whole.
// When listing (run.options.list): prints the file's listing line instead
// and returns false.
bool extractFile(CutRun& run, const char* name, const ExtractEntry& entry);

// True iff name is one of the 33 names the sequence writes.
bool isCutFileName(const std::string& name);

// Cuts BIOS, OPMDRV, PSGDRV, MA000-MA014 and MB000-MB014 in that order from
// the current disk; the sector range must be 1-18. What each run read is
// kept in lastExtractionReads(). Returns false iff some
// file could not be written or replaced (each was reported already).
bool runExtractionSequence(CutRun& run);

#endif
