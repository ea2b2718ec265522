// Both programs fail, with one message, when standard output does not take
// what they write: the report, the progress lines, the help and the version.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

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

// Called by a long name, d88cut's help passes the 4,096 bytes stdio holds,
// so that its first failed write happens inside the call that writes it:
// the reason still reaches the message.
TEST(StandardOutputTest, AHelpLongerThanTheStreamBufferKeepsTheReason) {
  if (!kRunSetupSupported) GTEST_SKIP() << "needs POSIX process control";
  ScratchDir dir;
  const std::string longName = std::string(300, 'n') + "/d88cut";
  RunSetup full;
  full.stdoutPath = "/dev/full";
  RunSetup limited;
  limited.stdoutPath = dir.file("help.txt");
  limited.fileSizeLimit = 1000;
  const struct {
    const RunSetup& setup;
    std::string reason;
  } cases[] = {{full, "No space left on device"}, {limited, "File too large"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    const RunResult result =
        runProgramWith(D88CUT_BINARY, {longName, "--help"}, dir.path(), {"LANG=C"}, c.setup);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "d88cut: write error: " + c.reason + "\n");
  }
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

// A pipe closed by its reader ("| head -1") fails every output of d88info
// with one message, however much was still to come.
TEST(StandardOutputTest, AClosedPipeEndsEveryOutputOfD88InfoWithOneMessage) {
  if (!kRunSetupSupported) GTEST_SKIP() << "needs a pipe that closes";
  ScratchDir dir;
  const std::string image = dir.file("image.d88");
  ASSERT_TRUE(writeBytes(image, buildImage({standardDisk(true), standardDisk(false)})));
  // More lines than a pipe holds, whichever form they take.
  ASSERT_TRUE(makeDir(dir.file("coll")));
  for (int i = 0; i < 400; ++i) {
    std::filesystem::create_hard_link(
        image, dir.file("coll/" + std::string(200, 'g') + std::to_string(i) + ".d88"));
  }
  const std::vector<std::vector<std::string>> cases = {
      {"--json", "--sectors", image},        {"-r", "coll"},
      {"-r", "--sectors", "coll"},           {"-r", "--json", "coll"},
      {"-r", "--summary", "-j1", "coll"},    {"-r", "--summary", "-j4", "coll"},
      {"-r", "--summary", "--json", "coll"},
  };
  for (const std::vector<std::string>& args : cases) {
    std::vector<std::string> argv = args;
    argv.insert(argv.begin(), "d88info");
    SCOPED_TRACE(argv[1] + " " + argv[2]);
    RunSetup setup;
    setup.stdoutKept = 1;
    const RunResult result = runProgramWith(D88INFO_BINARY, argv, dir.path(), {"LANG=C"}, setup);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "d88info: write error: " + std::string(std::strerror(EPIPE)) + "\n");
  }
}

}  // namespace
