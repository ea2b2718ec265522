/*
 * Holds the constant table that ties a kind of note to its script name, its wording and the walk
 * tally it is counted from. A row is found by using the kind as the index, which works only while
 * rows and enumerators keep the same order. A check at compile time stops the build when they do
 * not.
 */
#include "d88info/note_kinds.h"

namespace {

// Marks a row that has no tally of its own. It is the number of walk kinds and not one of them, so
// compare walk with it before using walk as an index.
constexpr WalkKind kNoWalk = kWalkKindCount;

}  // namespace

// The extern declaration in the header gives this constexpr table external linkage; without it the
// table would be local to this source. The words column tells which texts exist: the whole-disk
// row has no plural and the short-header row has neither text, so look at words before using one
// or many. The kStatus rows stop at "record has" because the status value and its name are to
// follow.
constexpr NoteKindRow kNoteKinds[kNoteKindCount] = {
    {kDiskSizeZero, "disk-size-zero",
     "the header's disk size is 0, so the next disk starts at the same place", nullptr,
     NoteWords::kWholeDisk, kNoWalk},
    {kShortHeader, "short-header", nullptr, nullptr, NoteWords::kShortHeader, kNoWalk},
    {kPastDiskEnd, "past-disk-end", "record runs past the end of the disk",
     "records run past the end of the disk", NoteWords::kCounted, kNoWalk},
    {kPastFileEnd, "past-file-end", "record runs past the end of the file",
     "records run past the end of the file", NoteWords::kCounted, kWalkPastFileEnd},
    {kLengthNotN, "length-not-n", "record has a data length other than 128 << N",
     "records have a data length other than 128 << N", NoteWords::kCounted, kWalkLengthNotN},
    {kDuplicateId, "duplicate-id",
     "record repeats an ID seen earlier on its track (the first is read)",
     "records repeat an ID seen earlier on their track (the first is read)", NoteWords::kCounted,
     kWalkDuplicateId},
    {kWrongCylinderHead, "wrong-c-h", "record has a C or H other than its track's",
     "records have a C or H other than their track's", NoteWords::kCounted, kNoWalk},
    {kCountDisagrees, "count-disagrees", "track has records that disagree on the sector count",
     "tracks have records that disagree on the sector count", NoteWords::kCounted, kNoWalk},
    {kOffsetBeyondDisk, "offset-beyond-disk",
     "track offset lies beyond the disk size (the track is read as absent)",
     "track offsets lie beyond the disk size (the tracks are read as absent)", NoteWords::kCounted,
     kNoWalk},
    {kDeletedMark, "deleted-mark", "record carries the deleted-data mark",
     "records carry the deleted-data mark", NoteWords::kCounted, kWalkDeletedMark},
    {kNoteStatusDeletedData, "status-deleted-data", "record has", "records have",
     NoteWords::kStatus, kWalkStatusDeletedData},
    {kNoteStatusIdCrcError, "status-id-crc-error", "record has", "records have", NoteWords::kStatus,
     kWalkStatusIdCrcError},
    {kNoteStatusDataCrcError, "status-data-crc-error", "record has", "records have",
     NoteWords::kStatus, kWalkStatusDataCrcError},
    {kNoteStatusNoAddressMark, "status-no-address-mark", "record has", "records have",
     NoteWords::kStatus, kWalkStatusNoAddressMark},
    {kNoteStatusNoDataMark, "status-no-data-mark", "record has", "records have", NoteWords::kStatus,
     kWalkStatusNoDataMark},
    {kNoteStatusOther, "status-other", "record has a non-zero status without a name",
     "records have a non-zero status without a name", NoteWords::kCounted, kWalkStatusOther},
    {kSingleOnDouble, "fm-on-mfm-disk",
     "record is FM (single density) on a disk that is otherwise MFM",
     "records are FM (single density) on a disk that is otherwise MFM", NoteWords::kCounted,
     kNoWalk},
    {kDoubleOnSingle, "mfm-on-fm-disk",
     "record is MFM (double density) on a disk that is otherwise FM",
     "records are MFM (double density) on a disk that is otherwise FM", NoteWords::kCounted,
     kNoWalk},
    {kOtherDensity, "other-density",
     "record has a density byte other than 0x00 (MFM) and 0x40 (FM)",
     "records have a density byte other than 0x00 (MFM) and 0x40 (FM)", NoteWords::kCounted,
     kWalkOtherDensity},
};

namespace {

// A row missing at the end is caught too: the array keeps its declared size, the absent last row
// is zero-initialized, and its kind 0 differs from its index 18.
constexpr bool rowsFollowTheKinds() {
  for (int k = 0; k < kNoteKindCount; ++k) {
    if (kNoteKinds[k].kind != k) return false;
  }
  return true;
}
// A new kind needs its enumerator before kNoteKindCount and its row at the same place in the
// table.
static_assert(rowsFollowTheKinds(), "kNoteKinds holds one row per kind, in NoteKind's order");

}  // namespace
