// The folder names of a run: the stem of a path or a member's name, and the
// folders that keep images apart.
#include "input/folder_names.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(ImageStemTest, IsTheFileNameWithoutItsFolderAndExtension) {
  struct Case {
    const char* path;
    const char* stem;
  } cases[] = {
      {"games.d88", "games"},
      {"old/games.D88", "games"},
      {"disk.tar.gz", "disk.tar"},
      {"noext", "noext"},
      {".d88", ".d88"},
      {"..", "image"},
      {"a/", "image"},
      {"", "image"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(imageStem(c.path), c.stem);
  }
}

TEST(ImageFoldersTest, KeepImagesOfOneFolderApartInTheOrderGiven) {
  struct Case {
    const char* label;
    std::vector<std::pair<std::string, std::string>> images;  // parent, stem
    std::vector<std::string> folders;
  } cases[] = {
      {"apart", {{"", "a"}, {"", "b"}}, {"out/a", "out/b"}},
      {"the same stem", {{"", "a"}, {"", "a"}, {"", "a"}}, {"out/a", "out/a-2", "out/a-3"}},
      {"case", {{"", "Disk"}, {"", "disk"}}, {"out/Disk", "out/disk-2"}},
      {"a stem like a taken one",
       {{"", "a"}, {"", "a-2"}, {"", "a"}},
       {"out/a", "out/a-2", "out/a-3"}},
      {"-2 taken first", {{"", "a-2"}, {"", "a"}, {"", "a"}}, {"out/a-2", "out/a", "out/a-3"}},
      {"different parents", {{"x", "a"}, {"y", "a"}, {"x/", "a"}}, {"x/a", "y/a", "x/a-2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FolderNames names;
    std::vector<std::string> folders;
    for (const auto& image : c.images) {
      folders.push_back(names.folderFor(image.first.empty() ? "out" : image.first, image.second));
    }
    EXPECT_EQ(folders, c.folders);
  }
}

TEST(FolderNameTest, KeepsTheFileNameWithoutExtensionAndNothingThatLeadsOut) {
  const struct {
    const char* member;
    const char* folder;
  } cases[] = {
      {"games/disk1.d88", "disk1"},
      {"\xE3\x83\x95\xE3\x82\xA9\xE3\x83\xAB\xE3\x83\x80/\xE8\xA1\xA8\xE7\xA4\xBA.d88",
       "\xE8\xA1\xA8\xE7\xA4\xBA"},  // フォルダ/表示.d88
      {"a.b.d88", "a.b"},
      {"noext", "noext"},
      {"../../up.d88", "up"},
      {"dir\\..\\back.D88", "back"},
      {"..", "_"},
      {"a/..", "_"},
      {"dir/", "_"},
      {".d88", ".d88"},
      {"C:evil.d88", "C_evil"},
      {"a\x01"
       "b\x7F.d88",
       "a_b_"},
      {"what?<>|\"*.d88", "what______"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.member);
    EXPECT_EQ(folderNameOf(c.member), c.folder);
  }
}

}  // namespace
