/*
 * Runs decodeShiftJis over byte strings that must either decode to the given UTF-8 text or be
 * refused with an empty result.
 */
#include "platform/shift_jis.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShiftJisTest, DecodesCodePage932OrSaysItCannot) {
  struct Case {
    const char* label;
    std::string bytes;
    bool decodes;
    std::string utf8;
    std::size_t capacity;
  } cases[] = {
      {"empty", "", true, "", 1},
      {"ASCII, backslash and tilde as they are", "A\\~z", true, "A\\~z", 64},
      {"kanji", "\x93\xFA\x96\x7B\x8C\xEA", true, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 64},
      {"half-width katakana", "\xB1\xDD", true, "\xEF\xBD\xB1\xEF\xBE\x9D", 64},
      {"NEC row 13: a circled 1", "\x87\x40", true, "\xE2\x91\xA0", 64},
      {"just fits", "\x93\xFA", true, "\xE6\x97\xA5", 4},
      {"one byte too small", "\x93\xFA", false, "", 3},
      {"no room at all", "A", false, "", 1},
      {"a lead byte without its second", "A\x82", false, "", 64},
      {"a lead byte before a space", "\x81 x", false, "", 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    char out[64];
    // A leftover 'X' would show that the call never wrote to out, which matters where the expected
    // text is empty.
    out[0] = 'X';
    // The row's capacity is passed, not the size of out: 93 FA becomes three UTF-8 bytes, so with
    // the NUL a capacity of 4 fits and 3 is refused.
    const bool decoded = decodeShiftJis(reinterpret_cast<const std::uint8_t*>(c.bytes.data()),
                                        c.bytes.size(), out, c.capacity);
    EXPECT_EQ(decoded, c.decodes);
    EXPECT_EQ(std::string(out), c.utf8);
  }
}

}  // namespace
