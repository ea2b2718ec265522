// How both programs report what went wrong with the image itself, each
// message starting with the program's name and the image's path.
#ifndef D88CUT_COMMON_IMAGE_FAILURE_H
#define D88CUT_COMMON_IMAGE_FAILURE_H

#include <cstdio>

#include "image/d88_image.h"

// How a program shows a path in its messages; writePathAsIs writes its bytes.
using PathWriter = void (*)(std::FILE* stream, const char* path);
void writePathAsIs(std::FILE* stream, const char* path);

// "PROGRAM: PATH: too large to read from a stream (more than 256 MiB)"
void reportTooLargeStream(const char* program, const char* path,
                          PathWriter writePath = writePathAsIs);

// Returns true iff image met a read error, after printing
// "PROGRAM: PATH: read error: REASON" (standard output flushed first).
bool reportReadError(const char* program, const char* path, const D88Image& image,
                     PathWriter writePath = writePathAsIs);

#endif
