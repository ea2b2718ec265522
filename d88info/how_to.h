// What d88info shows when it is double-clicked in Explorer
// (common/explorer_window.h): how to use it, in English and Japanese. Its
// name is its own: d88cut's how-to is printHowTo, and both programs' code
// may link into one binary (the tests, the fuzzers).
#ifndef D88CUT_D88INFO_HOW_TO_H
#define D88CUT_D88INFO_HOW_TO_H

#include <cstdio>

void printInfoHowTo(std::FILE* stream);

#endif
