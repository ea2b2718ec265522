#include <iconv.h>

#include <cstdint>

#include "platform/shift_jis.h"

namespace {

bool fail(char* out, std::size_t capacity) {
  if (capacity > 0) out[0] = '\0';
  return false;
}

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
