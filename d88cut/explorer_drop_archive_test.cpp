// Archives dropped onto d88cut started from Explorer, end to end (the test
// build's D88CUT_TEST_OWN_CONSOLE=1): each archive's images beside it, in
// the folder named after it; a member that cannot be read named last.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/d88_builder.h"
#include "testing/archive_writer.h"
#include "testing/cut_files.h"
#include "testing/cut_run_test.h"
#include "testing/explorer_start.h"
#include "testing/test_support.h"

namespace {

using ExplorerDropArchiveTest = CutRunTest;

// Covers an archive with several images, one with a single image and one that cannot be read,
// beside a plain image that competes for a folder name.
TEST_F(ExplorerDropArchiveTest, EachArchiveIsCutIntoTheFolderNamedAfterIt) {
  const Bytes labelled = buildImage({standardDisk(true)});
  const Bytes twoLabelled = buildImage({standardDisk(true), standardDisk(true)});
  // games.d88 takes the folder "games", so games.zip gets "games-2".
  const std::string gamesD88 = dir.file("games.d88");
  ASSERT_TRUE(writeBytes(gamesD88, labelled));
  const std::string games = dir.file("games.zip");
  // Both images have the stem a, so their folders must be told apart; readme.txt is there to be
  // passed over without a message.
  ASSERT_TRUE(
      writeBytes(games, writeArchive(ArchiveKind::kZip, {{"a.d88", labelled},
                                                         {"readme.txt", Bytes{'h', 'i', '\n'}},
                                                         {"sub/a.d88", twoLabelled}})));
  const std::string one = dir.file("one.zip");
  // The file is named .zip but written as a 7-Zip archive, so its kind has to come from the
  // contents.
  ASSERT_TRUE(writeBytes(one, writeArchive(ArchiveKind::kSevenZip, {{"solo.d88", labelled}})));
  const std::string locked = dir.file("locked.zip");
  ASSERT_TRUE(
      writeBytes(locked, writeArchive(ArchiveKind::kZipEncrypted, {{"secret.d88", labelled}})));

  // The order matters: games.d88 comes first and so claims the plain name.
  const RunResult result = run({gamesD88, games, one, locked}, kOwnConsole);
  EXPECT_EQ(result.status, 1);
  // The leading newline shows the blank line set between images; the header is followed at once by
  // that image's own lines.
  EXPECT_NE(result.out.find("\n" + games + ": a.d88:\n" + kRecognised +
                            progress(joined(dir.file("games-2/a/BIOS")))),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("\n" + one + ": solo.d88:\n"), std::string::npos) << result.out;
  // Compared whole, so the other files must cause no message; a single failure picks the wording
  // "this image".
  EXPECT_EQ(result.err, "d88cut: " + locked +
                            ": secret.d88: encrypted\n\nd88cut: not every file was cut from "
                            "this image; the messages above say why.\n  " +
                            locked + ": secret.d88\n");
  EXPECT_EQ(listDir(dir.file("games")), allNames());
  EXPECT_EQ(listDir(dir.file("games-2")), (std::vector<std::string>{"a", "a-2"}));
  EXPECT_EQ(listDir(dir.file("games-2/a")), allNames());
  // The second a.d88 holds two labelled disks, hence a folder for each.
  EXPECT_EQ(listDir(dir.file("games-2/a-2")), (std::vector<std::string>{"disk-00", "disk-01"}));
  EXPECT_EQ(listDir(dir.file("games-2/a-2/disk-01")), allNames());
  EXPECT_EQ(listDir(dir.file("one")), allNames());
  EXPECT_EQ(readFileText(dir.file("one/MB014")), fileContents("MB014"));
  // A folder name is claimed for locked.zip, but with nothing cut no folder may appear.
  EXPECT_FALSE(pathExists(dir.file("locked")));
  EXPECT_EQ(listDir(work), std::vector<std::string>{});
}

}  // namespace
