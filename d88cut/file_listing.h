// The line -l prints for each file a disk would give, instead of cutting it.
#ifndef D88CUT_D88CUT_FILE_LISTING_H
#define D88CUT_D88CUT_FILE_LISTING_H

#include <cstdio>
#include <string>

// Prints to out "PATH: LENGTH bytes from track T (C c H h R r)",
// ending in ", short: GOT of WANTED bytes" when only part of the run reads
// and in ", absent" when none of it does.
void printFileListing(std::FILE* out, const std::string& path, int track, int c, int h, int r,
                      int length, int got, int wanted);

#endif
