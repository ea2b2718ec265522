// A path or name as both programs' messages and lines show it.
#ifndef D88CUT_COMMON_SHOWN_PATH_H
#define D88CUT_COMMON_SHOWN_PATH_H

#include <cstddef>
#include <string>

// The path as given, but each byte that could move the cursor, change the
// terminal or fake a line as \xHH: the control bytes (0x00-0x1F, 0x7F),
// both bytes of a C1 control (U+0080-U+009F, so U+009B as \xC2\x9B), and
// every byte that is not part of well-formed UTF-8 (a terminal of another
// encoding could take it for a control). A backslash stays as it is: it is
// a path separator on Windows.
std::string shownPath(const std::string& path);

// Appends to shown the shown form of the character at path[at] (as
// shownPath shows it) and returns the number of bytes it took (at least 1).
std::size_t appendShownCharacter(const std::string& path, std::size_t at, std::string& shown);

#endif
