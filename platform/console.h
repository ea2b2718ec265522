// How the programs' text reaches the user: the Japanese messages in the
// encoding the stream takes, and every other line (paths, disk names,
// reasons, all UTF-8 inside) as text on a Windows console and as its exact
// bytes anywhere else.
#ifndef D88CUT_PLATFORM_CONSOLE_H
#define D88CUT_PLATFORM_CONSOLE_H

#include <cstddef>
#include <cstdio>

// True iff the locale named by the first set, non-empty variable of
// LC_ALL, LC_CTYPE and LANG (null for unset) uses UTF-8.
bool localeUsesUtf8(const char* lcAll, const char* lcCtype, const char* lang);

// True iff UTF-8 text written to the stream by writeText shows as text: a
// Windows console, or a terminal whose locale uses UTF-8 (as
// chooseMessageEncoding decides for it). The one test of whether a stream
// takes text other than ASCII.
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
  // The user asked for UTF-8 everywhere (--utf8, chooseUtf8Output).
  bool utf8Chosen = false;
};

// --utf8: from now on every stream that is no console takes UTF-8, the
// Japanese messages too. A program's entry sets it (false, then its
// option) before it writes anything of its run.
void chooseUtf8Output(bool utf8);

enum class MessageEncoding {
  kShiftJis,     // the exact Shift_JIS bytes
  kUtf8,         // UTF-8 bytes
  kConsoleText,  // the text itself, through WriteConsoleW
};

// A console gets the text itself, which shows right on every code page; a
// terminal whose locale uses UTF-8, or any stream when UTF-8 was chosen,
// gets UTF-8; anything else (files, pipes, mintty) gets the exact
// Shift_JIS bytes.
MessageEncoding chooseMessageEncoding(const StreamFacts& facts);

// Writes the message to stream as chooseMessageEncoding chooses for it.
void writeJapanese(std::FILE* stream, const char* shiftJis, const char* utf8);

// Writes utf8[0, size) to stream: to a console as the text itself (through
// WriteConsoleW, after what stdio holds for the stream), so that every
// character shows on every code page; anywhere else, and for bytes that are
// not UTF-8, the bytes exactly as they are. The stream's error flag tells
// whether they arrived, as for fwrite.
void writeText(std::FILE* stream, const char* utf8, std::size_t size);

// As std::fprintf(stream, format, ...), its text written by writeText.
void printText(std::FILE* stream, const char* format, ...)  // NOLINT(cert-dcl50-cpp)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

#endif
