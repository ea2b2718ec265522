#include "d88info/escape.h"

#include <cstring>

std::size_t escapeText(char* out, std::size_t size, const std::uint8_t* bytes, std::size_t count) {
  std::size_t length = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t b = bytes[i];
    char piece[5];
    if (b == '"' || b == '\\') {
      std::snprintf(piece, sizeof piece, "\\%c", b);
    } else if (b >= 0x20 && b < 0x7F) {
      std::snprintf(piece, sizeof piece, "%c", b);
    } else {
      std::snprintf(piece, sizeof piece, "\\x%02X", b);
    }
    const std::size_t pieceLength = std::strlen(piece);
    if (length + pieceLength >= size) break;
    std::memcpy(out + length, piece, pieceLength);
    length += pieceLength;
  }
  out[length] = '\0';
  return length;
}

std::size_t escapePath(char* out, std::size_t size, const char* path) {
  std::size_t length = 0;
  for (const char* p = path; *p != '\0'; ++p) {
    const auto b = static_cast<std::uint8_t>(*p);
    char piece[5] = {*p, '\0'};
    if (b < 0x20 || b == 0x7F) std::snprintf(piece, sizeof piece, "\\x%02X", b);
    const std::size_t pieceLength = std::strlen(piece);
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
