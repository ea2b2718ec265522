// Bytes from an image shown safely: as ASCII text, or inside a JSON string.
#ifndef D88CUT_D88INFO_ESCAPE_H
#define D88CUT_D88INFO_ESCAPE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

inline const std::uint8_t* asBytes(const char* text) {
  return reinterpret_cast<const std::uint8_t*>(text);
}

// Writes the bytes to out (size > 0) as ASCII, NUL-terminated: printable
// ASCII as it is but \" and \\, every other byte as \xHH. What does not fit
// is left out. Returns the length written.
std::size_t escapeText(char* out, std::size_t size, const std::uint8_t* bytes, std::size_t count);

// escapeText straight to a stream, with no bound on the length.
void printEscaped(std::FILE* out, const std::uint8_t* bytes, std::size_t count);

// As escapeText, for valid UTF-8 text: every character of U+0080 and above
// but the C1 controls stands as it is; the controls as \xHH of their code.
std::size_t escapeUtf8Text(char* out, std::size_t size, const char* text);

// A JSON string, quotes included, of valid UTF-8 text: its characters as
// they are, but the C0 and C1 controls as \u00HH.
void printJsonText(std::FILE* out, const char* text);

// A path or member name as a JSON string: its text when it is well-formed
// UTF-8 (printJsonText), else its bytes (printJsonString). Returns true iff
// it was text.
bool printJsonPath(std::FILE* out, const char* path);

// After a member name's JSON string: , "member_encoding": "utf-8" when it
// was text, "bytes" when its bytes, so that two names stay apart.
void printMemberEncoding(std::FILE* out, bool text);

// A JSON string of the bytes in hexadecimal, two upper-case digits a byte.
void printJsonHex(std::FILE* out, const std::uint8_t* bytes, std::size_t count);

// A JSON string, quotes included. Bytes 0x80-0xFF stand for U+0080-U+00FF,
// so that a script recovers every byte.
void printJsonString(std::FILE* out, const std::uint8_t* bytes, std::size_t count);
void printJsonString(std::FILE* out, const char* text);

#endif
