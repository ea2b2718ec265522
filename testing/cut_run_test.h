// For the end-to-end tests of d88cut: a scratch folder holding the image
// and an empty working folder in which the built program runs.
#ifndef D88CUT_TESTING_CUT_RUN_TEST_H
#define D88CUT_TESTING_CUT_RUN_TEST_H

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "builder/d88_builder.h"
#include "testing/test_support.h"

class CutRunTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(makeDir(work)); }

  void writeImage(const std::vector<DiskSpec>& disks) {
    ASSERT_TRUE(writeBytes(image, buildImage(disks)));
  }
  // d88cut with args (argv[0] added), run in the working folder.
  RunResult run(std::vector<std::string> args, const std::vector<std::string>& env = {"LANG=C"}) {
    args.insert(args.begin(), "d88cut");
    return runProgram(D88CUT_BINARY, args, work, env);
  }
  RunResult runWith(std::vector<std::string> args, const RunSetup& setup) {
    args.insert(args.begin(), "d88cut");
    std::string binary = D88CUT_BINARY;
    if (setup.runAsUser >= 0) {
      // The build folder may lie where that user cannot reach (under
      // /root): the user runs a copy in the scratch folder, which the test
      // opens to it.
      binary = dir.file("d88cut-of-another-user");
      std::error_code failed;
      std::filesystem::copy_file(D88CUT_BINARY, binary,
                                 std::filesystem::copy_options::overwrite_existing, failed);
      if (failed) return RunResult{};
    }
    return runProgramWith(binary, args, work, {"LANG=C"}, setup);
  }
  // The bytes of a file of the working folder.
  std::string output(const std::string& name) const { return readFileText(work + "/" + name); }

  ScratchDir dir;
  std::string image = dir.file("image.d88");
  std::string work = dir.file("work");
};

#endif
