#include "platform/shift_jis.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <climits>
#include <cstdint>

namespace {

bool fail(char* out, std::size_t capacity) {
  if (capacity > 0) out[0] = '\0';
  return false;
}

}  // namespace

#ifdef _WIN32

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

#else

namespace {

bool isFailure(iconv_t converter) {
  return reinterpret_cast<std::uintptr_t>(converter) == static_cast<std::uintptr_t>(-1);
}

}  // namespace

bool decodeShiftJis(const std::uint8_t* bytes, std::size_t count, char* out, std::size_t capacity) {
  if (capacity == 0) return fail(out, capacity);
  // CP932, not glibc's SHIFT_JIS: the latter turns 0x5C and 0x7E into YEN
  // SIGN and OVERLINE and lacks the NEC and IBM rows that Windows (code page
  // 932) and the disks made with it use. SHIFT_JIS only where CP932 is missing.
  iconv_t converter = iconv_open("UTF-8", "CP932");
  if (isFailure(converter)) converter = iconv_open("UTF-8", "SHIFT_JIS");
  if (isFailure(converter)) return fail(out, capacity);
  // iconv takes char** for its input although it does not write there.
  char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes));
  std::size_t inLeft = count;
  char* to = out;
  std::size_t toLeft = capacity - 1;
  const bool whole = iconv(converter, &in, &inLeft, &to, &toLeft) != static_cast<std::size_t>(-1) &&
                     inLeft == 0 && iconv(converter, nullptr, nullptr, &to, &toLeft) == 0;
  iconv_close(converter);
  if (!whole) return fail(out, capacity);
  *to = '\0';
  return true;
}

#endif
