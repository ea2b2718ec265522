// Images whose names give one folder never mix, end to end: several images
// on the command line and a drop, each into a folder of its own, named as
// this build's rules name folders (Windows' in the Windows build).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "builder/d88_builder.h"
#include "platform/name_rules.h"
#include "testing/cut_files.h"
#include "testing/cut_run_test.h"
#include "testing/test_support.h"

namespace {

const bool kWindowsRules = hostNameRules() == NameRules::kWindows;

// Folder names the two rule sets give differently.
std::string named(const char* posix, const char* windows) {
  return kWindowsRules ? windows : posix;
}

std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

class OwnFoldersTest : public CutRunTest {
 protected:
  void clearWork() {
    std::filesystem::remove_all(work);
    ASSERT_TRUE(makeDir(work));
  }
};

TEST_F(OwnFoldersTest, EachImageOfARunGetsAFolderOfItsOwn) {
  const struct Case {
    const char* label;
    std::vector<std::string> images;   // written in the working folder, named in this order
    std::vector<std::string> folders;  // the own folders made there, in the same order
  } cases[] = {
      {"images without an extension", {"g1", "g2"}, {"g1-2", "g2-2"}},
      {"a trailing dot and a space before the extension",
       {"bar.d88", "bar..d88", "bar .d88"},
       {"bar", named("bar.", "bar_"), named("bar ", "bar-2")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    clearWork();
    const Bytes image = buildImage({standardDisk(true)});
    for (const std::string& name : c.images) ASSERT_TRUE(writeBytes(work + "/" + name, image));
    std::vector<std::string> args = {"-q"};
    args.insert(args.end(), c.images.begin(), c.images.end());
    const RunResult result = run(args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    std::vector<std::string> expected = c.images;
    expected.insert(expected.end(), c.folders.begin(), c.folders.end());
    EXPECT_EQ(listDir(work), sorted(expected));
    for (const std::string& folder : c.folders) EXPECT_EQ(listDir(work + "/" + folder), allNames());
  }
}

TEST_F(OwnFoldersTest, ADroppedImageGetsAFreeNameBesideItself) {
  const Bytes image = buildImage({standardDisk(true)});
  const std::vector<std::string> images = {"bar.d88", "bar..d88", "bar .d88", "game", "disk.d88"};
  for (const std::string& name : images) ASSERT_TRUE(writeBytes(dir.file(name), image));
  ASSERT_TRUE(writeBytes(dir.file("disk"), Bytes(10, 'x')));  // a file under the stem
  std::vector<std::string> paths;
  for (const std::string& name : images) paths.push_back(dir.file(name));
  const RunResult result = run(paths, {"LANG=C", "D88CUT_TEST_OWN_CONSOLE=1"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const std::vector<std::string> folders = {"bar", named("bar.", "bar_"), named("bar ", "bar-2"),
                                            "game-2", "disk-2"};
  std::vector<std::string> expected = folders;
  expected.insert(expected.end(), images.begin(), images.end());
  expected.insert(expected.end(), {"disk", "work"});
  EXPECT_EQ(listDir(dir.path()), sorted(expected));
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder);
    EXPECT_EQ(listDir(dir.file(folder)), allNames());
  }
}

}  // namespace
