/*
 * Checks pattern matching on plain strings, then expand on real files in a scratch folder, then
 * the message for a quote in a path. The rules are passed in explicitly, so both the Windows and
 * the POSIX behaviour are tested on whichever system runs them. Tests that read messages set the
 * program's name first, as it starts each message.
 */
#include "common/path_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/messages.h"
#include "testing/test_support.h"

namespace {

TEST(PathArgumentsTest, PatternsMatchAsWindowsMatchesThem) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"a.d88", "*.d88", true},
      {"A.D88", "*.d88", true},
      {"a.d88x", "*.d88", false},  // no short-name match
      {".d88", "*.d88", true},
      {"a.d88", "?.d88", true},
      {"ab.d88", "?.d88", false},
      {"\xE3\x82\xB2.d88", "?.d88", true},  // ゲ: one character of three bytes
      {"disk-1.d88", "disk-*", true},
      {"a.d88", "a*", true},
      {"a.d88", "*a*d*8*", true},
      {"a.d88", "**.d88", true},
      {"a.d88", "*.d77", false},
      {"abc", "a?c?", false},
      {"", "*", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.pattern);
    EXPECT_EQ(matchesPattern(c.name, c.pattern), c.matches);
  }
}

TEST(PathArgumentsTest, APatternBecomesTheNamesItMatchesInNameOrder) {
  ScratchDir dir;
  // Created out of name order, so that the order expected below cannot come from the order of
  // creation. "c.D88" needs its letters folded to match, and "notes.txt" must not match "*.d88".
  for (const char* name : {"b.d88", "a.d88", "c.D88", "notes.txt"}) {
    ASSERT_TRUE(writeBytes(dir.file(name), {'x'}));
  }
  ASSERT_TRUE(makeDir(dir.file("sub")));
  // "*.d88" must not reach into sub; only the pattern that names the folder finds this file.
  ASSERT_TRUE(writeBytes(dir.file("sub/z.d88"), {'x'}));
  setProgramName("d88cut");
  const std::string all = dir.file("*.d88");
  const std::string plain = dir.file("notes.txt");
  const std::string inSub = dir.file("sub/?.d88");
  std::vector<const char*> paths = {all.c_str(), plain.c_str(), inSub.c_str()};
  ImagePatterns patterns;
  EXPECT_TRUE(patterns.expand(paths, NameRules::kWindows));
  // Each name joined to the pattern's folder as the programs join paths.
  const std::vector<std::string> expected = {joined(dir.file("a.d88")), joined(dir.file("b.d88")),
                                             joined(dir.file("c.D88")), plain,
                                             joined(dir.file("sub/z.d88"))};
  // Copies into strings, because comparing the const char* elements would compare addresses.
  EXPECT_EQ(std::vector<std::string>(paths.begin(), paths.end()), expected);

  // Under POSIX rules the shell has matched already: a '*' is a name's.
  std::vector<const char*> kept = {all.c_str()};
  EXPECT_TRUE(patterns.expand(kept, NameRules::kPosix));
  // Here the addresses are compared on purpose: the very pointer passed in must still be there.
  EXPECT_EQ(kept, std::vector<const char*>{all.c_str()});
}

TEST(PathArgumentsTest, APatternThatMatchesNothingIsNamedAndLeftOut) {
  ScratchDir dir;
  ASSERT_TRUE(writeBytes(dir.file("a.d88"), {'x'}));
  const std::string none = dir.file("*.d77");
  const std::string one = dir.file("a.d88");
  std::vector<const char*> paths = {none.c_str(), one.c_str()};
  setProgramName("d88info");
  ImagePatterns patterns;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(patterns.expand(paths, NameRules::kWindows));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "d88info: no file matches " + none + "\n");
  // The path without a pattern survives although the other failed, and keeps its own pointer.
  EXPECT_EQ(paths, std::vector<const char*>{one.c_str()});
}

TEST(PathArgumentsTest, AQuoteInAPathIsSaidToComeFromABackslashOnWindows) {
  setProgramName("d88cut");
  // One capture spans all three calls, so the single message expected at the end also shows that
  // the two calls returning false print nothing.
  testing::internal::CaptureStderr();
  EXPECT_TRUE(reportQuoteInPath("out dir\" out.d88", NameRules::kWindows));
  EXPECT_FALSE(reportQuoteInPath("out dir", NameRules::kWindows));
  EXPECT_FALSE(reportQuoteInPath("a\"b.d88", NameRules::kPosix));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "d88cut: the path \"out dir\" out.d88 holds a quote: a backslash before a closing "
            "quote keeps it; leave the backslash off\n");
}

}  // namespace
