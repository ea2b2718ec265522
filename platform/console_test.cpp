#include "platform/console.h"

#include <gtest/gtest.h>

namespace {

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
    SCOPED_TRACE(::testing::Message()
                 << (c.lcAll ? c.lcAll : "-") << " / " << (c.lcCtype ? c.lcCtype : "-") << " / "
                 << (c.lang ? c.lang : "-"));
    EXPECT_EQ(localeUsesUtf8(c.lcAll, c.lcCtype, c.lang), c.utf8);
  }
}

}  // namespace
