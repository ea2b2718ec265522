// Both programs fail, with one message, when standard output does not take
// what they write: the report, the progress lines, the help and the version.
#include <gtest/gtest.h>

#include "builder/d88_builder.h"
#include "testing/cut_files.h"
#include "testing/test_support.h"

namespace {

TEST(StandardOutputTest, AFullDeviceFailsTheRunWithTheReason) {
  if (!kRunSetupSupported) GTEST_SKIP() << "needs POSIX process control";
  ScratchDir dir;
  const std::string image = dir.file("image.d88");
  ASSERT_TRUE(writeBytes(image, buildImage({standardDisk(true)})));
  struct Case {
    const char* binary;
    const char* name;
    std::vector<std::string> args;
  } cases[] = {
      {D88CUT_BINARY, "d88cut", {image}},         {D88CUT_BINARY, "d88cut", {"--help"}},
      {D88CUT_BINARY, "d88cut", {"--version"}},   {D88CUT_BINARY, "d88cut", {"-l", image}},
      {D88INFO_BINARY, "d88info", {image}},       {D88INFO_BINARY, "d88info", {"--help"}},
      {D88INFO_BINARY, "d88info", {"--version"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.args[0]);
    std::vector<std::string> argv = c.args;
    argv.insert(argv.begin(), c.name);
    RunSetup setup;
    setup.stdoutPath = "/dev/full";
    const RunResult result = runProgramWith(c.binary, argv, dir.path(), {"LANG=C"}, setup);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, std::string(c.name) + ": write error: No space left on device\n");
  }
  // d88cut still cut its files.
  EXPECT_EQ(readFileText(dir.file("MB014")), fileContents("MB014"));
}

TEST(StandardOutputTest, AnOutputThatArrivesPassesTheStatusThrough) {
  if (!kRunSetupSupported) GTEST_SKIP() << "needs POSIX process control";
  ScratchDir dir;
  RunSetup setup;
  setup.stdoutPath = dir.file("out.txt");
  const RunResult result =
      runProgramWith(D88CUT_BINARY, {"d88cut", "--version"}, dir.path(), {"LANG=C"}, setup);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(readFileText(dir.file("out.txt")), "d88cut " D88CUT_VERSION "\n");
}

}  // namespace
