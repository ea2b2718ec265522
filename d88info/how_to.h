// What d88info shows when it is double-clicked in Explorer
// (common/explorer_window.h): how to use it, in English and Japanese.
#ifndef D88CUT_D88INFO_HOW_TO_H
#define D88CUT_D88INFO_HOW_TO_H

#include <cstdio>

void printHowTo(std::FILE* stream);

#endif
