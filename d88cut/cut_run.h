// The state of one run of d88cut, owned by one object: its options, the
// inputs it opened, where its lines go, and the files it writes with their
// failures. runD88Cut
// builds one and passes it down; gDiskImage and transferBuffer stay the
// program's one reader and one buffer.
#ifndef D88CUT_D88CUT_CUT_RUN_H
#define D88CUT_D88CUT_CUT_RUN_H

#include "d88cut/cut_inputs.h"
#include "d88cut/lines.h"
#include "d88cut/options.h"
#include "d88cut/output_files.h"

struct CutRun {
  CutOptions options;
  CutInputs inputs;
  // The headers, recognition, progress and listing lines.
  Lines lines;
  OutputFiles files{lines};
};

#endif
