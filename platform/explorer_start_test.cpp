#include "platform/explorer_start.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ExplorerStartTest, AConsoleOfItsOwnMakesADropOrADoubleClick) {
  using F = StartForm;
  const std::string image = "C:\\games\\foo.d88";
  struct Case {
    const char* what;
    bool ownConsole;
    std::vector<std::string> arguments;
    F form;
    bool waits;
  } cases[] = {
      {"command prompt, no argument", false, {}, F::kCommandLine, false},
      {"command prompt, one image", false, {image}, F::kCommandLine, false},
      {"command prompt, several images", false, {image, "D:\\b.d88"}, F::kCommandLine, false},
      {"double-click", true, {}, F::kHowTo, true},
      {"one dropped image", true, {image}, F::kDrop, true},
      {"several dropped images",
       true,
       {image, "\\\\server\\share\\b.d88", "c:/a.d88"},
       F::kDrop,
       true},
      {"a shortcut with an option", true, {"-C", "out", image}, F::kCommandLine, true},
      {"a shortcut with a relative name", true, {"foo.d88"}, F::kCommandLine, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const StartPolicy policy = chooseStartPolicy(c.ownConsole, c.arguments);
    EXPECT_EQ(policy.form, c.form);
    EXPECT_EQ(policy.waitForEnter, c.waits);
  }
}

TEST(ExplorerStartTest, OnlyAFullPathIsWhatADropGives) {
  struct Case {
    const char* path;
    bool full;
  } cases[] = {
      {"C:\\games\\foo.d88", true},
      {"c:/games/foo.d88", true},
      {"\\\\server\\share\\a", true},
      {"C:foo.d88", false},
      {"foo.d88", false},
      {"-C", false},
      {"", false},
      {"\\\\\\a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(isFullPath(c.path), c.full);
  }
}

}  // namespace
