// Well-formed UTF-8, as the programs' text checks it.
#ifndef D88CUT_COMMON_UTF8_H
#define D88CUT_COMMON_UTF8_H

#include <cstddef>
#include <cstdint>

// The length (1-4) of the well-formed UTF-8 character that starts bytes,
// of which count are there; 0 when none starts there (a stray byte, an
// overlong form, a surrogate, a code past U+10FFFF, a cut-off sequence).
std::size_t utf8CharacterLength(const std::uint8_t* bytes, std::size_t count);

// True iff the bytes are well-formed UTF-8 throughout.
bool isValidUtf8(const std::uint8_t* bytes, std::size_t count);

#endif
