// The line -l prints for each file a disk would give, instead of cutting it.
#ifndef D88CUT_D88CUT_FILE_LISTING_H
#define D88CUT_D88CUT_FILE_LISTING_H

#include <string>

// Prints "PATH: LENGTH bytes from track T (C c H h R r)" to standard output,
// ending in ", short: GOT of WANTED bytes" when only part of the run reads
// and in ", absent" when none of it does.
void printFileListing(const std::string& path, int track, int c, int h, int r, int length, int got,
                      int wanted);

#endif
