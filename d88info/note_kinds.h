// The kinds of notes d88info makes on a disk: one row per kind, with its
// name for scripts, its words for one and for several, and the tally of a
// track walk it is counted from.
#ifndef D88CUT_D88INFO_NOTE_KINDS_H
#define D88CUT_D88INFO_NOTE_KINDS_H

#include "d88info/track_walks.h"

enum NoteKind {
  kDiskSizeZero,           // the header's disk size is 0 (a note of the disk, no place)
  kShortHeader,            // the smallest track offset is below 688 (the place: that track)
  kPastDiskEnd,            // a record's header or data runs past the disk's end
  kPastFileEnd,            // ... past the file's end (a header included)
  kLengthNotN,             // a data length other than 128 << N
  kDuplicateId,            // an ID seen earlier on the same track
  kWrongCylinderHead,      // C or H other than the track's
  kCountDisagrees,         // tracks whose records disagree on the sector count
  kOffsetBeyondDisk,       // track offsets beyond the disk size
  kDeletedMark,            // records with the deleted-data mark
  kNoteStatusDeletedData,  // records with each named non-zero status
  kNoteStatusIdCrcError,
  kNoteStatusDataCrcError,
  kNoteStatusNoAddressMark,
  kNoteStatusNoDataMark,
  kNoteStatusOther,  // ... and with a status without a name
  kSingleOnDouble,   // FM records on a disk that is otherwise MFM
  kDoubleOnSingle,   // MFM records on a disk that is otherwise FM
  kOtherDensity,     // density bytes other than 0x00 and 0x40
  kNoteKindCount,
};

// How a note's text is made.
enum class NoteWords {
  kCounted,      // "COUNT WORDS, first at PLACE"
  kStatus,       // "COUNT WORDS status 0xHH (NAME), first at PLACE"
  kWholeDisk,    // the words alone: a note of the whole disk
  kShortHeader,  // the header's length and what it leaves of the track table
};

struct NoteKindRow {
  NoteKind kind;
  const char* name;  // for scripts: "past-file-end"
  const char* one;   // after a count of 1: "record runs past the end of the file"
  const char* many;  // after a larger count
  NoteWords words;
  // The tally of a track walk whose records the note counts as they are;
  // kWalkKindCount for a note found otherwise.
  WalkKind walk;
};

// Every kind's row, in NoteKind's order.
extern const NoteKindRow kNoteKinds[kNoteKindCount];

#endif
