// The platform's file replacement, identity and folders, in process.
#include "platform/file_replace.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_identity.h"
#include "platform/folder.h"
#include "testing/test_support.h"

namespace fs = std::filesystem;

namespace {

// Three bytes with no terminating zero, so that sizeof kNew is the count to write; a string
// literal would make it 4.
const std::uint8_t kNew[] = {'n', 'e', 'w'};

// A write through the link would change target, and both names would then read "new". So each is
// read after the commit: name must hold the new bytes while target keeps the old ones.
TEST(FileReplacementTest, CommitPutsTheBytesUnderTheNameReplacingALinkNotItsTarget) {
  ScratchDir dir;
  ASSERT_TRUE(writeBytes(dir.file("target"), {'o', 'l', 'd'}));
  if (!makeSymlink("target", dir.file("name"))) GTEST_SKIP() << "no symbolic links here";
  FileReplacement file;
  ASSERT_TRUE(file.begin(dir.file("name")));
  // Until the commit, the name is untouched: the bytes sit beside it, in a
  // file with no name where the system has such files.
  ASSERT_TRUE(file.write(kNew, sizeof kNew));
  EXPECT_EQ(readFileText(dir.file("name")), "old");
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(readFileText(dir.file("name")), "new");
  EXPECT_EQ(readFileText(dir.file("target")), "old");
  EXPECT_EQ(listDir(dir.path()), (std::vector<std::string>{"name", "target"}));
}

TEST(FileReplacementTest, AFileNotCommittedLeavesTheNameAsItWasAndNothingBeside) {
  ScratchDir dir;
  ASSERT_TRUE(writeBytes(dir.file("name"), {'o', 'l', 'd'}));
  {
    // The inner scope ends with bytes written but not committed, so the destructor has to remove
    // the temporary file.
    FileReplacement file;
    ASSERT_TRUE(file.begin(dir.file("name")));
    ASSERT_TRUE(file.write(kNew, sizeof kNew));
  }
  FileReplacement discarded;
  ASSERT_TRUE(discarded.begin(dir.file("name")));
  discarded.discard();
  // After a discard nothing is pending, so commit has to refuse instead of reporting success for a
  // file that is gone.
  EXPECT_FALSE(discarded.commit());
  EXPECT_EQ(readFileText(dir.file("name")), "old");
  EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"name"});
}

TEST(FileReplacementTest, FailuresComeBackWithTheirReason) {
  ScratchDir dir;
  FileReplacement missing;
  // The folder "no" does not exist, so there is nowhere to make a file and begin itself fails.
  EXPECT_FALSE(missing.begin(dir.file("no/name")));
  EXPECT_NE(missing.error(), 0);
  ASSERT_TRUE(fs::create_directory(dir.file("folder")));
  FileReplacement overFolder;
  // begin succeeds although a folder stands under the name, as the temporary file goes beside it.
  // Only commit fails, since a file cannot be renamed over a folder, and it must take its
  // temporary file away.
  ASSERT_TRUE(overFolder.begin(dir.file("folder")));
  EXPECT_FALSE(overFolder.commit());
  EXPECT_NE(overFolder.error(), 0);
  EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"folder"});
}

TEST(FileIdentityTest, TellsNamesOfOneFileFromOtherFiles) {
  ScratchDir dir;
  ASSERT_TRUE(writeBytes(dir.file("file"), {'x'}));
  // The same bytes as "file" but a file of its own: identity must not be judged by contents.
  ASSERT_TRUE(writeBytes(dir.file("copy"), {'x'}));
  fs::create_hard_link(dir.file("file"), dir.file("hard"));
  // Where the platform makes no links, the two link cases are left out.
  const bool links =
      makeSymlink("file", dir.file("soft")) && makeSymlink("gone", dir.file("dangling"));
  FileIdentity file;
  ASSERT_TRUE(identifyFile(dir.file("file"), file));
  // "dangling" separates the two questions: it leads to no file, yet the link itself is an entry.
  // "file/x" asks for an entry below a regular file, which can neither exist nor name anything.
  struct Case {
    const char* name;
    bool namesTheFile, exists;
  } cases[] = {
      {"file", true, true},     {"hard", true, true},      {"soft", true, true},
      {"copy", false, true},    {"dangling", false, true}, {"missing", false, false},
      {"file/x", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!links && (std::string(c.name) == "soft" || std::string(c.name) == "dangling")) continue;
    EXPECT_EQ(namesFile(dir.file(c.name), file), c.namesTheFile);
    EXPECT_EQ(entryExists(dir.file(c.name)), c.exists);
  }
  FileIdentity none;
  EXPECT_FALSE(identifyFile(dir.file(links ? "dangling" : "missing"), none));
}

TEST(FolderTest, MakesAMissingFolderAndTellsWhyNot) {
  ScratchDir dir;
  ASSERT_TRUE(writeBytes(dir.file("file"), {'x'}));
  EXPECT_EQ(ensureFolder(dir.file("new")), 0);
  EXPECT_EQ(ensureFolder(dir.file("new")), 0);
  EXPECT_NE(ensureFolder(dir.file("file")), 0);
  EXPECT_NE(ensureFolder(dir.file("no/new")), 0);
  EXPECT_TRUE(fs::is_directory(dir.file("new")));
  // A name joined to a folder reads back as that folder's entry.
  for (const std::string& folder : {dir.path(), dir.path() + "/"}) {
    EXPECT_EQ(fs::path(joinPath(folder, "BIOS")).lexically_normal(),
              fs::path(dir.file("BIOS")).lexically_normal());
  }
  // An empty folder gets no separator: "/BIOS" would lie in the root, not in the working folder.
  EXPECT_EQ(joinPath("", "BIOS"), "BIOS");
}

TEST(FolderTest, CheckingSaysWhatMakingWouldAndMakesNothing) {
  ScratchDir dir;
  ASSERT_TRUE(writeBytes(dir.file("file"), {'x'}));
  ASSERT_TRUE(makeDir(dir.file("there")));
  const bool links = makeSymlink(dir.file("there"), dir.file("link"));
  struct Case {
    const char* name;
    bool followLink;
  } cases[] = {
      {"new", true},    {"new/", true},   {"there", true}, {"file", true},
      {"file/x", true}, {"no/new", true}, {"link", true},  {"link", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.followLink ? "" : ", link not followed"));
    if (std::string(c.name) == "link" && !links) continue;
    const std::string path = dir.file(c.name);
    const bool existed = entryExists(path);
    const int checked = checkFolder(path, c.followLink);
    EXPECT_EQ(entryExists(path), existed);
    EXPECT_EQ(checked, ensureFolder(path, c.followLink));
    // True for "new" and "new/" but not for "no/new". The folder just made is removed, or the case
    // "new/" would start with it already there.
    if (std::string(c.name).rfind("new", 0) == 0) fs::remove(dir.file("new"));
  }
  if (links) {
    EXPECT_EQ(checkFolder(dir.file("link"), false), kFolderIsLink);
  }
}

}  // namespace
