/*
 * Turns raw bytes, UTF-8 text and paths into output without raw C0 or C1 control codes, either as
 * escaped text or as JSON strings. The byte-wise functions escape whatever is not printable ASCII,
 * while the UTF-8 ones keep characters whole and rely on valid input. printJsonPath chooses
 * between the two JSON forms by checking the text first.
 */
#include "d88info/escape.h"

#include <cstring>
#include <string>

#include "common/utf8.h"
#include "platform/console.h"

std::size_t escapeText(char* out, std::size_t size, const std::uint8_t* bytes, std::size_t count) {
  std::size_t length = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t b = bytes[i];
    // Holds the longest escape, such as \x0A, and its NUL.
    char piece[5];
    if (b == '"' || b == '\\') {
      std::snprintf(piece, sizeof piece, "\\%c", b);
    } else if (b >= 0x20 && b < 0x7F) {
      std::snprintf(piece, sizeof piece, "%c", b);
    } else {
      std::snprintf(piece, sizeof piece, "\\x%02X", b);
    }
    const std::size_t pieceLength = std::strlen(piece);
    // Stops at the first piece that does not fit, so no escape is cut in half and nothing later
    // slips in after a gap. The >= keeps room for the NUL: \x0A needs a size of 5.
    if (length + pieceLength >= size) break;
    std::memcpy(out + length, piece, pieceLength);
    length += pieceLength;
  }
  out[length] = '\0';
  return length;
}

void printJsonString(std::FILE* out, const std::uint8_t* bytes, std::size_t count) {
  std::fputc('"', out);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t b = bytes[i];
    if (b == '"' || b == '\\') {
      std::fprintf(out, "\\%c", b);
    } else if (b >= 0x20 && b < 0x7F) {
      std::fputc(b, out);
    } else {
      std::fprintf(out, "\\u%04X", b);
    }
  }
  std::fputc('"', out);
}

void printJsonString(std::FILE* out, const char* text) {
  printJsonString(out, reinterpret_cast<const std::uint8_t*>(text), std::strlen(text));
}

void printEscaped(std::FILE* out, const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    char piece[5];
    escapeText(piece, sizeof piece, bytes + i, 1);
    std::fputs(piece, out);
  }
}

std::size_t escapeUtf8Text(char* out, std::size_t size, const char* text) {
  std::size_t length = 0;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
  for (std::size_t i = 0; bytes[i] != 0;) {
    char piece[5] = {};
    const std::uint8_t b = bytes[i];
    // The lead byte alone gives the length, so text that is not valid UTF-8 could carry i past the
    // NUL.
    const std::size_t used = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // U+0080 to U+009F are C2 80 to C2 9F: C2 85 becomes \x85, while C2 A0 is kept as a character.
    if (b == 0xC2 && bytes[i + 1] < 0xA0) {
      std::snprintf(piece, sizeof piece, "\\x%02X", bytes[i + 1]);  // a C1 control
    } else if (used > 1) {
      std::memcpy(piece, bytes + i, used);  // a whole character, or nothing of it
    } else {
      escapeText(piece, sizeof piece, bytes + i, 1);
    }
    const std::size_t pieceLength = std::strlen(piece);
    if (length + pieceLength >= size) break;
    std::memcpy(out + length, piece, pieceLength);
    length += pieceLength;
    i += used;
  }
  out[length] = '\0';
  return length;
}

void printJsonText(std::FILE* out, const char* text) {
  // The string is collected and written in one call, so a character's bytes, appended one at a
  // time, are not split between writes.
  std::string json = "\"";
  for (const char* p = text; *p != '\0'; ++p) {
    const auto b = static_cast<std::uint8_t>(*p);
    char piece[7];
    if (b == '"' || b == '\\') {
      std::snprintf(piece, sizeof piece, "\\%c", b);
      json += piece;
    } else if (b < 0x20) {
      std::snprintf(piece, sizeof piece, "\\u%04X", b);
      json += piece;
    } else if (b == 0xC2 && static_cast<std::uint8_t>(p[1]) < 0xA0) {
      // The ++p consumes the second byte here, or the loop would append it again as a stray byte.
      std::snprintf(piece, sizeof piece, "\\u%04X", static_cast<std::uint8_t>(*++p));  // C1
      json += piece;
    } else {
      json += *p;
    }
  }
  json += '"';
  writeText(out, json.data(), json.size());
}

bool printJsonPath(std::FILE* out, const char* path) {
  const bool text = isValidUtf8(asBytes(path), std::strlen(path));
  if (text) {
    printJsonText(out, path);
  } else {
    printJsonString(out, path);
  }
  return text;
}

void printMemberEncoding(std::FILE* out, bool text) {
  std::fprintf(out, ", \"member_encoding\": \"%s\"", text ? "utf-8" : "bytes");
}

void printJsonHex(std::FILE* out, const std::uint8_t* bytes, std::size_t count) {
  std::fputc('"', out);
  for (std::size_t i = 0; i < count; ++i) std::fprintf(out, "%02X", bytes[i]);
  std::fputc('"', out);
}
