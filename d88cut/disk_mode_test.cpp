/*
 * Runs one table of argument texts through parseDiskMode and compares each result with the
 * expected int.
 */
#include "d88cut/disk_mode.h"

#include <gtest/gtest.h>

namespace {

// 4294967297, 4294967298 and -4294967295 would wrap to 1, 2 and 1 in 32 bits, so a lost range
// check shows as a mode.
TEST(DiskModeTest, ReadsTheArgumentAsAtoiDoesWithoutOverflow) {
  struct Case {
    const char* text;
    int mode;
  } cases[] = {
      {"1", 1},
      {"2", 2},
      {"0", 0},
      {"", 0},
      {"word", 0},
      {" \t\n\v\f\r1", 1},
      {"+2", 2},
      {"-1", -1},
      {"1x", 1},
      {"2 3", 2},
      {"0001", 1},
      {"+-1", 0},
      {"- 1", 0},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      // Outside the int range: never a mode, however it would wrap.
      {"2147483648", 0},
      {"4294967297", 0},
      {"4294967298", 0},
      {"-4294967295", 0},
      {"99999999999999999999999999999999999999991", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseDiskMode(c.text), c.mode);
  }
}

}  // namespace
