// A path as both programs' messages and lines show it.
#ifndef D88CUT_COMMON_SHOWN_PATH_H
#define D88CUT_COMMON_SHOWN_PATH_H

#include <string>

// The path as given, but each control byte (0x00-0x1F, 0x7F) as \xHH, so
// that no name can move the cursor, change the terminal or fake a line.
std::string shownPath(const std::string& path);

#endif
