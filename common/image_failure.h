// How both programs report what went wrong with the image itself, each
// message starting with the program's name and the image's path.
#ifndef D88CUT_COMMON_IMAGE_FAILURE_H
#define D88CUT_COMMON_IMAGE_FAILURE_H

#include <string>

#include "image/d88_image.h"

// "PROGRAM: PATH: too large to read from a stream (more than 256 MiB)"
void reportTooLargeStream(const std::string& path);

// "PROGRAM: PATH holds no D88 disk"
void reportNoDisk(const std::string& path);

// Returns true iff image met a read error, after printing
// "PROGRAM: PATH: read error: REASON" (standard output flushed first).
bool reportReadError(const std::string& path, const D88Image& image);

#endif
