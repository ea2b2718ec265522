#ifndef D88CUT_D88CUT_DISK_MODE_H
#define D88CUT_D88CUT_DISK_MODE_H

// What the optional second argument asks of each disk.
constexpr int kModeEveryDisk = 1;
constexpr int kModeNoDisk = 2;
// Any other value, and no argument: the disks that carry the label.

// Reads text as atoi does: leading white space, an optional sign, decimal
// digits up to the first non-digit; no digits gives 0. A value outside the
// int range gives 0, so it never means one of the modes above.
int parseDiskMode(const char* text);

#endif
