// d88info started from Explorer, end to end (the test build's
// D88CUT_TEST_OWN_CONSOLE=1): images dropped onto it are reported one after
// another and the window waits; a double-click shows how to use it.
#include <gtest/gtest.h>

#include <string>

#include "builder/d88_builder.h"
#include "testing/explorer_start.h"
#include "testing/test_support.h"

namespace {

RunResult runInfo(const std::vector<std::string>& args, const std::vector<std::string>& env,
                  const std::string& dir) {
  std::vector<std::string> argv{"d88info"};
  argv.insert(argv.end(), args.begin(), args.end());
  return runProgram(D88INFO_BINARY, argv, dir, env);
}

TEST(D88InfoExplorerTest, DroppedImagesAreEachReportedAndTheWindowWaits) {
  ScratchDir dir;
  const std::string one = dir.file("one.d88");
  const std::string two = dir.file("two.d88");
  ASSERT_TRUE(writeBytes(one, buildImage({idSectorDisk(true)})));
  ASSERT_TRUE(writeBytes(two, buildImage({idSectorDisk(false), idSectorDisk(true)})));
  const RunResult fromPrompt = runInfo({one, two}, {"LANG=C"}, dir.path());
  ASSERT_EQ(fromPrompt.status, 0) << fromPrompt.err;
  const RunResult dropped = runInfo({one, two}, kOwnConsole, dir.path());
  EXPECT_EQ(dropped.status, 0);
  EXPECT_EQ(dropped.err, "");
  EXPECT_EQ(dropped.out, fromPrompt.out + kWindowPrompt);

  const std::string missing = dir.file("missing.d88");
  const RunResult failed = runInfo({missing}, kOwnConsole, dir.path());
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find(missing), std::string::npos) << failed.err;
  EXPECT_EQ(failed.out, kWindowPrompt);
}

TEST(D88InfoExplorerTest, ADoubleClickShowsHowToUseItAndWaits) {
  ScratchDir dir;
  const RunResult result = runInfo({}, kOwnConsole, dir.path());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out.find("d88info shows what is on D88 disk images"), 0u) << result.out;
  EXPECT_NE(result.out.find("onto d88info.exe in Explorer"), std::string::npos);
  EXPECT_TRUE(endsWith(result.out, kWindowPrompt)) << result.out;
  // Without a window of its own, no argument is a usage error as before.
  EXPECT_EQ(runInfo({}, {"LANG=C"}, dir.path()).status, 2);
}

}  // namespace
