// How a Japanese message reaches the user's console: in which encoding, as
// the stream it goes to takes it (a Windows console, a terminal, a file).
#ifndef D88CUT_PLATFORM_CONSOLE_H
#define D88CUT_PLATFORM_CONSOLE_H

#include <cstdio>

// True iff the locale named by the first set, non-empty variable of
// LC_ALL, LC_CTYPE and LANG (null for unset) uses UTF-8.
bool localeUsesUtf8(const char* lcAll, const char* lcCtype, const char* lang);

// True iff the stream takes UTF-8 bytes, as chooseMessageEncoding decides
// for it (a terminal whose locale uses UTF-8): the one test of whether a
// stream takes text other than ASCII.
bool isUtf8Terminal(std::FILE* stream);

// What is known of the stream a message goes to.
struct StreamFacts {
  // Windows: the stream is a console window (GetConsoleMode succeeds).
  bool console = false;
  // POSIX: the stream is a terminal (isatty). Never set on Windows, where
  // _isatty is also true for NUL and mintty's pipes are no terminal.
  bool terminal = false;
  // Windows: the console's output code page; 0 elsewhere.
  unsigned codePage = 0;
  // The locale of the environment uses UTF-8 (localeUsesUtf8).
  bool utf8Locale = false;
};

enum class MessageEncoding {
  kShiftJis,     // the exact Shift_JIS bytes
  kUtf8,         // UTF-8 bytes
  kConsoleText,  // the text itself, through WriteConsoleW
};

// A console gets the text itself, which shows right on every code page; a
// terminal whose locale uses UTF-8 gets UTF-8; anything else (files,
// pipes, mintty) gets the exact Shift_JIS bytes.
MessageEncoding chooseMessageEncoding(const StreamFacts& facts);

// Writes the message to stream as chooseMessageEncoding chooses for it.
void writeJapanese(std::FILE* stream, const char* shiftJis, const char* utf8);

#endif
