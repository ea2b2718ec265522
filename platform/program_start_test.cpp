/*
 * Checks usageName against a table with one expected name for Windows and one for POSIX, of which
 * the running platform picks its own.
 */
#include "platform/program_start.h"

#include <gtest/gtest.h>

#include "testing/test_support.h"

namespace {

// kNamesAreBytes is false on Windows only.
TEST(ProgramStartTest, TheUsageNameLosesItsFolderOnWindowsOnly) {
  const bool windows = !kNamesAreBytes;
  struct Case {
    const char* argv0;
    const char* windows;
    const char* posix;
  } cases[] = {
      {"C:\\tools\\d88cut.exe", "d88cut.exe", "C:\\tools\\d88cut.exe"},
      {".\\d88cut", "d88cut", ".\\d88cut"},
      {"tools/d88cut.exe", "d88cut.exe", "tools/d88cut.exe"},
      {"d88cut.exe", "d88cut.exe", "d88cut.exe"},
      {"./d88cut", "d88cut", "./d88cut"},
      {"", "d88cut", "d88cut"},
      {nullptr, "d88cut", "d88cut"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argv0 != nullptr ? c.argv0 : "(null)");
    // The null and empty rows expect the same fallback on both platforms; "./d88cut" loses its
    // "./" on Windows only.
    EXPECT_EQ(usageName(c.argv0), windows ? c.windows : c.posix);
  }
}

}  // namespace
