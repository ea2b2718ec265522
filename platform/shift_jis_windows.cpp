#include <windows.h>

#include <climits>

#include "platform/shift_jis.h"

namespace {

bool fail(char* out, std::size_t capacity) {
  if (capacity > 0) out[0] = '\0';
  return false;
}

}  // namespace

bool decodeShiftJis(const std::uint8_t* bytes, std::size_t count, char* out, std::size_t capacity) {
  if (capacity == 0 || count > INT_MAX || capacity > INT_MAX) return fail(out, capacity);
  if (count == 0) {
    out[0] = '\0';
    return true;
  }
  // A Shift_JIS character is one or two bytes and one UTF-16 unit.
  constexpr int kMaxUnits = 256;
  wchar_t wide[kMaxUnits];
  const char* text = reinterpret_cast<const char*>(bytes);
  const int units = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, text, static_cast<int>(count),
                                        wide, kMaxUnits);
  // An output size of 0 would ask WideCharToMultiByte for the size instead.
  if (units <= 0 || capacity < 2) return fail(out, capacity);
  const int written = WideCharToMultiByte(CP_UTF8, 0, wide, units, out,
                                          static_cast<int>(capacity) - 1, nullptr, nullptr);
  if (written <= 0) return fail(out, capacity);
  out[written] = '\0';
  return true;
}
