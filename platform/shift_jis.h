// Shift_JIS text (Windows code page 932) decoded through the platform's own
// converter: iconv on POSIX, MultiByteToWideChar on Windows.
#ifndef D88CUT_PLATFORM_SHIFT_JIS_H
#define D88CUT_PLATFORM_SHIFT_JIS_H

#include <cstddef>
#include <cstdint>

// Writes the UTF-8 form of the count bytes to out, NUL-terminated. Returns
// false, with out empty, when the bytes are not valid Shift_JIS, when the
// text does not fit in capacity bytes (the NUL included), or when the
// platform has no converter for it.
bool decodeShiftJis(const std::uint8_t* bytes, std::size_t count, char* out, std::size_t capacity);

#endif
