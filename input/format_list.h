// The formats read besides D88, each in a file of its own
// (format_NAME.cpp), in the order recogniseFormat asks them: signatures
// first, then headers without one, then sizes alone.
#ifndef D88CUT_INPUT_FORMAT_LIST_H
#define D88CUT_INPUT_FORMAT_LIST_H

#include "input/disk_format.h"

extern const DiskFormat kImdFormat;
extern const DiskFormat kNfdFormat;
extern const DiskFormat kTd0Format;
extern const DiskFormat kTd0AdvancedFormat;
extern const DiskFormat kFddFormat;
extern const DiskFormat kDimFormat;
extern const DiskFormat kFdiFormat;
extern const DiskFormat kDcpFormat;
extern const DiskFormat kHdmFormat;
extern const DiskFormat kRawFormat;

#endif
