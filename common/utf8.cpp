/*
 * Decodes one character at a time and refuses malformed ones; isValidUtf8 steps through a text by
 * the lengths returned.
 */
#include "common/utf8.h"

std::size_t utf8CharacterLength(const std::uint8_t* bytes, std::size_t count) {
  if (count == 0) return 0;
  const std::uint8_t b = bytes[0];
  if (b < 0x80) return 1;
  std::size_t more = 0;
  std::uint32_t code = 0;
  std::uint32_t least = 0;
  if (b >= 0xC2 && b <= 0xDF) {
    more = 1, code = b & 0x1FU, least = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    more = 2, code = b & 0x0FU, least = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    more = 3, code = b & 0x07U, least = 0x10000;
  } else {
    return 0;
  }
  // The lead byte and its more followers must all be there: E3 82 alone has count 2 and more 2, so
  // it is refused before bytes[2] is read.
  if (count <= more) return 0;
  for (std::size_t k = 1; k <= more; ++k) {
    if ((bytes[k] & 0xC0) != 0x80) return 0;
    code = code << 6 | (bytes[k] & 0x3FU);
  }
  // E0 80 80 decodes to 0, below least (0x800), so it is overlong.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return more + 1;
}

bool isValidUtf8(const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count;) {
    const std::size_t length = utf8CharacterLength(bytes + i, count - i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}
