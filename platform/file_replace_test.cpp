// The platform's file replacement, identity and folders, in process.
#include "platform/file_replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_identity.h"
#include "platform/folder.h"
#include "testing/test_support.h"

namespace {

const std::uint8_t kNew[] = {'n', 'e', 'w'};

TEST(FileReplacementTest, CommitPutsTheBytesUnderTheNameReplacingALinkNotItsTarget) {
  ScratchDir dir;
  ASSERT_TRUE(writeBytes(dir.file("target"), {'o', 'l', 'd'}));
  ASSERT_EQ(symlink("target", dir.file("name").c_str()), 0);
  FileReplacement file;
  ASSERT_TRUE(file.begin(dir.file("name")));
  // Until the commit, the name is untouched and the bytes sit beside it.
  EXPECT_EQ(listDir(dir.path()).size(), 3u);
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
    FileReplacement file;
    ASSERT_TRUE(file.begin(dir.file("name")));
    ASSERT_TRUE(file.write(kNew, sizeof kNew));
  }
  FileReplacement discarded;
  ASSERT_TRUE(discarded.begin(dir.file("name")));
  discarded.discard();
  EXPECT_FALSE(discarded.commit());
  EXPECT_EQ(readFileText(dir.file("name")), "old");
  EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"name"});
}

TEST(FileReplacementTest, FailuresComeBackWithTheirReason) {
  ScratchDir dir;
  FileReplacement missing;
  EXPECT_FALSE(missing.begin(dir.file("no/name")));
  EXPECT_EQ(missing.error(), ENOENT);
  ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0755), 0);
  FileReplacement overFolder;
  ASSERT_TRUE(overFolder.begin(dir.file("folder")));
  EXPECT_FALSE(overFolder.commit());
  EXPECT_EQ(overFolder.error(), EISDIR);
  EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"folder"});
}

TEST(FileIdentityTest, TellsNamesOfOneFileFromOtherFiles) {
  ScratchDir dir;
  ASSERT_TRUE(writeBytes(dir.file("file"), {'x'}));
  ASSERT_TRUE(writeBytes(dir.file("copy"), {'x'}));
  ASSERT_EQ(link(dir.file("file").c_str(), dir.file("hard").c_str()), 0);
  ASSERT_EQ(symlink("file", dir.file("soft").c_str()), 0);
  ASSERT_EQ(symlink("gone", dir.file("dangling").c_str()), 0);
  FileIdentity file;
  ASSERT_TRUE(identifyFile(dir.file("file"), file));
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
    EXPECT_EQ(namesFile(dir.file(c.name), file), c.namesTheFile);
    EXPECT_EQ(entryExists(dir.file(c.name)), c.exists);
  }
  FileIdentity none;
  EXPECT_FALSE(identifyFile(dir.file("dangling"), none));
}

TEST(FolderTest, MakesAMissingFolderAndTellsWhyNot) {
  ScratchDir dir;
  ASSERT_TRUE(writeBytes(dir.file("file"), {'x'}));
  EXPECT_EQ(ensureFolder(dir.file("new")), 0);
  EXPECT_EQ(ensureFolder(dir.file("new")), 0);
  EXPECT_EQ(ensureFolder(dir.file("file")), ENOTDIR);
  EXPECT_EQ(ensureFolder(dir.file("no/new")), ENOENT);
  EXPECT_EQ(joinPath("", "BIOS"), "BIOS");
  EXPECT_EQ(joinPath("out", "BIOS"), "out/BIOS");
  EXPECT_EQ(joinPath("out/", "BIOS"), "out/BIOS");
  EXPECT_EQ(joinPath("/", "BIOS"), "/BIOS");
}

}  // namespace
