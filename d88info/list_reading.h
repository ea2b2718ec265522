// Reading the lists of known dumps as d88info --dat reads them, before any
// image: what d88info runs, and what the page's module runs when the user
// gives it a list.
#ifndef D88CUT_D88INFO_LIST_READING_H
#define D88CUT_D88INFO_LIST_READING_H

#include <string>
#include <vector>

#include "d88info/known_dumps.h"

// Reads every list (a file, or a folder of them) of lists into known and
// indexes it. Returns false, after saying why on standard error, iff one
// cannot be read (not opened, not well-formed); the entries a list cannot
// use are named there too, and the rest of it is used.
bool readKnownDumpLists(const std::vector<std::string>& lists, KnownDumps& known);

#endif
