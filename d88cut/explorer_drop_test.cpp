// d88cut started from Explorer, end to end: the "own console" fact given
// by the test build's D88CUT_TEST_OWN_CONSOLE=1, the images named by full
// paths as a drop names them, standard input at its end (Enter).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/d88_builder.h"
#include "testing/cut_files.h"
#include "testing/cut_run_test.h"
#include "testing/explorer_start.h"
#include "testing/test_support.h"

namespace {

using ExplorerDropTest = CutRunTest;

TEST_F(ExplorerDropTest, EachDroppedImageIsCutBesideItselfAndTheWindowWaits) {
  writeImage({standardDisk(true)});
  const std::string two = dir.file("two.d88");
  // The middle disk carries no label: it is skipped, yet still counts in the numbering, hence
  // disk-00 and disk-02 below.
  ASSERT_TRUE(
      writeBytes(two, buildImage({standardDisk(true), standardDisk(false), standardDisk(true)})));
  // Of the same name but its extension: kept apart, never mixed.
  const std::string twin = dir.file("image.d77");
  ASSERT_TRUE(writeBytes(twin, buildImage({standardDisk(true)})));
  // image is dropped before twin, so it gets the folder image and twin gets image-2.
  const RunResult result = run({image, two, twin}, kOwnConsole);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const std::string imageFolder = joined(dir.file("image/"));
  // The 2 covers the colon and the newline; the first header has no blank line before it.
  EXPECT_EQ(result.out.substr(0, image.size() + 2), image + ":\n");
  EXPECT_NE(result.out.find(progress(imageFolder + "BIOS")), std::string::npos) << result.out;
  EXPECT_TRUE(endsWith(result.out, kWindowPrompt)) << result.out;
  EXPECT_EQ(listDir(dir.file("image")), allNames());
  EXPECT_EQ(readFileText(dir.file("image/MB014")), fileContents("MB014"));
  EXPECT_EQ(listDir(dir.file("two")), (std::vector<std::string>{"disk-00", "disk-02"}));
  EXPECT_EQ(listDir(dir.file("two/disk-02")), allNames());
  EXPECT_EQ(listDir(dir.file("image-2")), allNames());
  // Output goes beside the dropped images, so the working directory must stay empty.
  EXPECT_EQ(listDir(work), std::vector<std::string>{});
}

TEST_F(ExplorerDropTest, AFailedImageIsNamedLastAndTheWindowStillWaits) {
  writeImage({standardDisk(true)});
  const std::string missing = dir.file("missing.d88");
  // The missing file comes first, to show that the image after it is still cut.
  const RunResult result = run({missing, image}, kOwnConsole);
  EXPECT_EQ(result.status, 1);
  // A plain image is listed by its path alone, with no member name after it.
  EXPECT_TRUE(endsWith(result.err, "; the messages above say why.\n  " + missing + "\n"))
      << result.err;
  EXPECT_EQ(listDir(dir.file("image")), allNames());
  EXPECT_TRUE(endsWith(result.out, kWindowPrompt)) << result.out;
}

TEST_F(ExplorerDropTest, ADoubleClickShowsHowToUseItAndWaits) {
  // No paths at all, as in a double-click, is a request for help and not an error, hence status 0.
  const RunResult result = run({}, kOwnConsole);
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("Drop one or more images (.d88), or archives of them"),
            std::string::npos)
      << result.out;
  EXPECT_TRUE(endsWith(result.out, kWindowPrompt)) << result.out;
  EXPECT_EQ(listDir(work), std::vector<std::string>{});
}

TEST_F(ExplorerDropTest, FromACommandPromptNothingChanges) {
  writeImage({standardDisk(true)});
  // Without kOwnConsole the same full path takes the command-line route: the files land in the
  // working directory, not in a folder beside the image.
  const RunResult result = run({image});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, cutOutput());
  EXPECT_EQ(listDir(work), allNames());
  EXPECT_FALSE(pathExists(dir.file("image")));
}

}  // namespace
