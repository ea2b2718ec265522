// How a Japanese message reaches the user's console. The only platform
// specific code of the tools lives behind this header.
#ifndef D88CUT_PLATFORM_CONSOLE_H
#define D88CUT_PLATFORM_CONSOLE_H

#include <cstdio>

// True iff the locale named by the first set, non-empty variable of
// LC_ALL, LC_CTYPE and LANG (null for unset) uses UTF-8.
bool localeUsesUtf8(const char* lcAll, const char* lcCtype, const char* lang);

// True iff stream is a terminal whose locale (from the environment) uses
// UTF-8: the one test of whether a stream takes text other than ASCII.
bool isUtf8Terminal(std::FILE* stream);

// Writes the Shift_JIS bytes to stream, or the same text in UTF-8 when the
// stream is a terminal whose locale (from the environment) uses UTF-8.
void writeJapanese(std::FILE* stream, const char* shiftJis, const char* utf8);

#endif
