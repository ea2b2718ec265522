// Bytes from an image shown safely: as ASCII text, or inside a JSON string.
#ifndef D88CUT_D88INFO_ESCAPE_H
#define D88CUT_D88INFO_ESCAPE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Writes the bytes to out (size > 0) as ASCII, NUL-terminated: printable
// ASCII as it is but \" and \\, every other byte as \xHH. What does not fit
// is left out. Returns the length written.
std::size_t escapeText(char* out, std::size_t size, const std::uint8_t* bytes, std::size_t count);

// Writes the path to out (size > 0) as it was given, NUL-terminated, but
// with control bytes (0x00-0x1F, 0x7F) as \xHH: a backslash is a path
// separator on Windows and a quote part of a name, so both stay as they are.
// What does not fit is left out. Returns the length written.
std::size_t escapePath(char* out, std::size_t size, const char* path);

// A JSON string, quotes included. Bytes 0x80-0xFF stand for U+0080-U+00FF,
// so that a script recovers every byte.
void printJsonString(std::FILE* out, const std::uint8_t* bytes, std::size_t count);
void printJsonString(std::FILE* out, const char* text);

#endif
