/*
 * Checks the start policy and the path test it rests on, with made-up facts in place of the real
 * console. Each set of facts stands for one way to start a program, and the tables pair it with
 * arguments and the expected form and wait. No row depends on the platform's own rule for full
 * paths, so the results are the same on Windows and POSIX.
 */
#include "platform/explorer_start.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The rows with the facts of Explorer vary the arguments, and the others show that one false fact
// is enough to give a command line that never waits, even with a full path or no argument.
TEST(ExplorerStartTest, OnlyAConsoleWindowOfItsOwnMakesADropOrADoubleClick) {
  using F = StartForm;
  const std::string image = "C:\\games\\foo.d88";
  // The values are, in order, alone, inputIsConsole, outputIsConsole and windowShown.
  const ConsoleFacts explorer{true, true, true, true};
  // A command prompt's console is shared with the prompt.
  const ConsoleFacts prompt{false, true, true, true};
  // CREATE_NO_WINDOW: a console of its own that has no window.
  const ConsoleFacts noWindow{true, true, true, false};
  // A front end's pipes on a console of its own, shown or not.
  const ConsoleFacts pipedIn{true, false, true, true};
  const ConsoleFacts pipedOut{true, true, false, true};
  // Every fact is false here, as on POSIX.
  const ConsoleFacts none{};
  struct Case {
    const char* what;
    ConsoleFacts facts;
    std::vector<std::string> arguments;
    F form;
    bool waits;
  } cases[] = {
      {"command prompt, no argument", prompt, {}, F::kCommandLine, false},
      {"command prompt, one image", prompt, {image}, F::kCommandLine, false},
      {"command prompt, several images", prompt, {image, "D:\\b.d88"}, F::kCommandLine, false},
      {"double-click", explorer, {}, F::kHowTo, true},
      {"one dropped image", explorer, {image}, F::kDrop, true},
      {"several dropped images",
       explorer,
       {image, "\\\\server\\share\\b.d88", "c:/a.d88"},
       F::kDrop,
       true},
      {"a shortcut with an option", explorer, {"-C", "out", image}, F::kCommandLine, true},
      {"a shortcut with options after the image", explorer, {image, "-q"}, F::kCommandLine, true},
      {"a shortcut with a relative name", explorer, {"foo.d88"}, F::kCommandLine, true},
      {"no window, one full path", noWindow, {image}, F::kCommandLine, false},
      {"no window, no argument", noWindow, {}, F::kCommandLine, false},
      {"standard input a pipe", pipedIn, {image}, F::kCommandLine, false},
      {"standard output a file", pipedOut, {image}, F::kCommandLine, false},
      {"no console at all", none, {image}, F::kCommandLine, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const StartPolicy policy = chooseStartPolicy(c.facts, c.arguments);
    EXPECT_EQ(policy.form, c.form);
    EXPECT_EQ(policy.waitForEnter, c.waits);
  }
}

// The false rows are near misses: "C:foo.d88" has no separator after the colon, three leading
// backslashes name no server, and the empty string must be refused without reading its characters.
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
