// Opening the image a path names as a source: a regular file is read
// through FileSource's window; anything else (a pipe, a character device,
// a file that claims a size of 0) is read once, to its end, into a
// HeldSource.
#ifndef D88CUT_IMAGE_PATH_SOURCE_H
#define D88CUT_IMAGE_PATH_SOURCE_H

#include <memory>

#include "image/image_source.h"

// What opening a path gave besides the source.
struct SourceOpening {
  int error = 0;          // why it could not be opened (an errno value), or 0
  bool tooLarge = false;  // a stream of more than HeldSource::kLimit bytes
  bool held = false;      // a stream, held: it cannot be opened again for the same bytes
};

// Null iff path cannot be opened, its first bytes cannot be read (a
// folder), or it is a stream of more than HeldSource::kLimit bytes;
// opening says which.
std::unique_ptr<ImageSource> openPathSource(const char* path, SourceOpening& opening);

// How a program opens the paths it is given: openPathSource, or, in the
// tests, a source of their own (one that fails where they say).
using SourceOpener = std::unique_ptr<ImageSource> (*)(const char* path, SourceOpening& opening);

#endif
