/*
 * Decides from the facts of the console and the arguments how a program should behave at its
 * start. The facts come from the platform, or from the environment in a test build, and the policy
 * is computed from them without further system calls. Only a start by Explorer can change the
 * default policy, a command line that does not wait.
 */
#include "platform/explorer_start.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/explorer_start_form.h"

namespace {

bool isSlash(char c) { return c == '/' || c == '\\'; }

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool testSaysOwnConsole() {
#ifdef D88CUT_TEST_HOOKS
  const char* fact = std::getenv("D88CUT_TEST_OWN_CONSOLE");
  // Exactly "1" counts; any other value leaves the real facts in force.
  return fact != nullptr && std::strcmp(fact, "1") == 0;
#else
  return false;
#endif
}

}  // namespace

bool isFullPath(const std::string& path) {
  // The separator after the colon is required: "C:foo.d88" is relative to the drive's current
  // folder.
  if (path.size() >= 3 && isLetter(path[0]) && path[1] == ':' && isSlash(path[2])) return true;
  // Exactly two separators lead a share; a third one fails the test.
  if (path.size() >= 3 && isSlash(path[0]) && isSlash(path[1]) && !isSlash(path[2])) return true;
  return isFullByPlatformRule(path);
}

bool startedByExplorer(const ConsoleFacts& facts) {
  return facts.alone && facts.inputIsConsole && facts.outputIsConsole && facts.windowShown;
}

StartPolicy chooseStartPolicy(const ConsoleFacts& facts,
                              const std::vector<std::string>& arguments) {
  StartPolicy policy;
  if (!startedByExplorer(facts)) return policy;
  // Set before the arguments are looked at, so a shortcut with options waits too.
  policy.waitForEnter = true;
  // Empty must be tested first, because all_of is true for an empty list and would give kDrop.
  if (arguments.empty()) {
    policy.form = StartForm::kHowTo;
  } else if (std::all_of(arguments.begin(), arguments.end(), isFullPath)) {
    policy.form = StartForm::kDrop;
  }
  return policy;
}

ConsoleFacts consoleFacts() {
  const ConsoleFacts own{true, true, true, true};
  return testSaysOwnConsole() ? own : platformConsoleFacts();
}
