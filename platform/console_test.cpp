/*
 * Checks the choice of encoding as plain functions of their inputs, the locale variables and the
 * facts of a stream, so the Windows and POSIX rows alike run on every platform. Tables hold the
 * cases, and each row is traced so that a failure names it. The last test goes through a real file
 * and reads it back, to show that formatted text and raw bytes arrive unaltered and in the order
 * written.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "testing/test_support.h"

namespace {

// An empty variable counts as unset, so "", "", "en_US.UTF-8" is decided by the third. A set one
// ends the search even when it says no: "C" in the first place gives false although the last names
// UTF-8.
TEST(ConsoleTest, TheFirstSetLocaleVariableDecides) {
  struct Case {
    const char *lcAll, *lcCtype, *lang;
    bool utf8;
  } cases[] = {
      {nullptr, nullptr, nullptr, false},
      {nullptr, nullptr, "en_US.UTF-8", true},
      {nullptr, nullptr, "ja_JP.utf8", true},
      {nullptr, nullptr, "C.UTF-8", true},
      {nullptr, nullptr, "ja_JP.SJIS", false},
      {nullptr, nullptr, "C", false},
      {nullptr, "ja_JP.eucJP", "en_US.UTF-8", false},
      {"", "", "en_US.UTF-8", true},
      {"C", nullptr, "en_US.UTF-8", false},
      {"POSIX", "ja_JP.UTF-8", nullptr, false},
      {"ja_JP.UTF-8", "C", "C", true},
  };
  for (const Case& c : cases) {
    // An unset variable shows as "-", which keeps it apart from an empty one.
    SCOPED_TRACE(::testing::Message()
                 << (c.lcAll ? c.lcAll : "-") << " / " << (c.lcCtype ? c.lcCtype : "-") << " / "
                 << (c.lang ? c.lang : "-"));
    EXPECT_EQ(localeUsesUtf8(c.lcAll, c.lcCtype, c.lang), c.utf8);
  }
}

TEST(ConsoleTest, TheEncodingFollowsFromWhatTheStreamIs) {
  using E = MessageEncoding;
  // The facts are given by position: console, terminal, codePage, utf8Locale, utf8Chosen. Rows
  // with four values leave utf8Chosen at its default, false. Reordering the fields of StreamFacts
  // would change what these rows mean.
  struct Case {
    const char* what;
    StreamFacts facts;
    E encoding;
  } cases[] = {
      {"Windows console, code page 932", {true, false, 932, false}, E::kConsoleText},
      {"Windows console, code page 437", {true, false, 437, false}, E::kConsoleText},
      {"Windows console, code page 65001, UTF-8 LANG", {true, false, 65001, true}, E::kConsoleText},
      {"Windows file, pipe, NUL or mintty, UTF-8 LANG", {false, false, 0, true}, E::kShiftJis},
      {"Windows file, pipe, NUL or mintty", {false, false, 0, false}, E::kShiftJis},
      {"POSIX terminal, UTF-8 locale", {false, true, 0, true}, E::kUtf8},
      {"POSIX terminal, other locale", {false, true, 0, false}, E::kShiftJis},
      {"POSIX file or pipe, UTF-8 locale", {false, false, 0, true}, E::kShiftJis},
      {"Windows console, --utf8", {true, false, 932, false, true}, E::kConsoleText},
      {"Windows file, pipe, NUL or mintty, --utf8", {false, false, 0, false, true}, E::kUtf8},
      {"POSIX terminal, other locale, --utf8", {false, true, 0, false, true}, E::kUtf8},
      {"POSIX file or pipe, --utf8", {false, false, 0, false, true}, E::kUtf8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(chooseMessageEncoding(c.facts), c.encoding);
  }
}

// "cutting ... 出力/BIOS": a path as d88cut names it, UTF-8 inside.
constexpr char kCuttingLine[] = "cutting ... \xE5\x87\xBA\xE5\x8A\x9B/BIOS\n";

TEST(ConsoleTest, AFileGetsTheExactBytes) {
  ScratchDir dir;
  const std::string path = dir.file("out.txt");
  // Binary mode, or Windows would turn each "\n" into "\r\n" and the comparison would fail.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  printText(file, "cutting ... %s\n", "\xE5\x87\xBA\xE5\x8A\x9B/BIOS");
  // The bytes begin with 0x82, which cannot start a UTF-8 character. The size is 2 bytes plus the
  // 11 of " not UTF-8\n".
  writeText(file, "\x82\xA0 not UTF-8\n", 13);
  // Closing flushes what stdio still holds; the file is read back only after that.
  std::fclose(file);
  EXPECT_EQ(readFileText(path), std::string(kCuttingLine) + "\x82\xA0 not UTF-8\n");
}

}  // namespace
