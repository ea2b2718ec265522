// What the extraction read from the last disk it ran on: for each of the
// 33 files, in the order they are cut, every step of its run as the reader
// took it and why the run ended. One static record, written in place: no
// memory is allocated for it. The page's disk map draws it.
#ifndef D88CUT_D88CUT_EXTRACTION_READS_H
#define D88CUT_D88CUT_EXTRACTION_READS_H

#include "image/d88_image.h"

// The most sectors any run of the 33 spans (MA001: 2816 bytes, 11 sectors).
constexpr int kMostRunSteps = 11;
constexpr int kCutFiles = 33;

// How a file's run ended: every byte read; at a sector that is absent (its
// track or its ID not on the disk); at a sector whose data is shorter than
// the step asked (or cut off by the end of the image).
enum class RunEnd { kWhole, kAbsent, kShort };

struct FileReads {
  char name[8];
  int stepCount;  // the steps taken, the one that ended the run short included
  D88Image::RunStep steps[kMostRunSteps];
  RunEnd end;
};

struct ExtractionReads {
  int disk = -1;  // the disk the sequence last ran on; -1 before any
  int fileCount = 0;
  FileReads files[kCutFiles];
};

// The reads of the last disk the sequence ran on (or listed).
const ExtractionReads& lastExtractionReads();
// Forgets them, so that a run that reaches no disk leaves none.
void forgetExtractionReads();

#endif
