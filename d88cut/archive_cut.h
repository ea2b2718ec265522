// d88cut on an archive: each image member cut as an image of its own.
#ifndef D88CUT_D88CUT_ARCHIVE_CUT_H
#define D88CUT_D88CUT_ARCHIVE_CUT_H

#include "d88cut/options.h"
#include "input/image_input.h"

// REQUIRES: input.isArchive(); gOutputFiles set up for the run.
// One image member (of those --member names, or of all) is cut as the
// image itself would be; several each into a folder named after the
// member (folderNameOf, "-2", "-3" ... where two would share one). A member
// that cannot be read is reported with its name and reason and the others
// are still cut. Returns the exit status: 1 when any member or file
// failed, a --member name is absent or no image member, the archive
// damaged or a file not written.
int cutArchive(const CutOptions& options, ImageInput& input);

#endif
