// UTF-8 text and paths as the UTF-16 text of the wide Win32 calls, and
// back: the one converter between the two.
#ifndef D88CUT_PLATFORM_WIDE_PATH_H
#define D88CUT_PLATFORM_WIDE_PATH_H

#include <string>

// The "\\?\" form of a full path, which Windows opens past 260 characters:
// "C:\a" gives "\\?\C:\a", "\\server\share\a" gives "\\?\UNC\server\share\a",
// and every '/' becomes '\' (the prefix turns off that conversion). A path
// that is not full (relative, or "\a" on the current drive), or that is in a
// "\\?\" or "\\.\" form already, comes back as it is. The path's "." and
// ".." must be resolved already. On every platform, so that it is tested
// on every one.
std::wstring extendedLengthPath(const std::wstring& path);

#ifdef _WIN32
// utf8 as UTF-16; empty for text that is not valid UTF-8.
std::wstring wideText(const std::string& utf8);

// The UTF-16 text of wide[0, length) as UTF-8 (an unpaired surrogate as
// U+FFFD).
std::string utf8Text(const wchar_t* wide, std::size_t length);

// utf8 as the path the wide calls take: wideText of it, and a path too long
// for the calls without the prefix (248 characters or more, the limit of a
// folder's name) made full and given in extendedLengthPath form. Empty for
// a path that is not valid UTF-8.
std::wstring widePath(const std::string& utf8);
#endif

#endif
