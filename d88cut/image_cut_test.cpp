// Cutting several images, in process, with runs built here: the stem of a
// name, the folders that keep images apart, and images whose files go
// beside them.
#include "d88cut/image_cut.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "builder/d88_builder.h"
#include "testing/cut_files.h"
#include "testing/test_support.h"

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

ImageToCut named(const std::string& stem, const std::string& parent = "") {
  return {stem + ".d88", stem + ".d88", stem, parent};
}

TEST(ImageFoldersTest, KeepImagesOfOneFolderApartInTheOrderGiven) {
  struct Case {
    const char* label;
    std::vector<ImageToCut> images;
    std::vector<std::string> folders;
  } cases[] = {
      {"apart", {named("a"), named("b")}, {"out/a", "out/b"}},
      {"the same stem", {named("a"), named("a"), named("a")}, {"out/a", "out/a-2", "out/a-3"}},
      {"case", {named("Disk"), named("disk")}, {"out/Disk", "out/disk-2"}},
      {"a stem like a taken one",
       {named("a"), named("a-2"), named("a")},
       {"out/a", "out/a-2", "out/a-3"}},
      {"-2 taken first", {named("a-2"), named("a"), named("a")}, {"out/a-2", "out/a", "out/a-3"}},
      {"different parents",
       {named("a", "x"), named("a", "y"), named("a", "x/")},
       {"x/a", "y/a", "x/a-2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(imageFolders(c.images, "out"), c.folders);
  }
}

TEST(CutImagesTest, ImagesWithAParentGetTheirFilesBesideThem) {
  const ScratchDir dir;
  ASSERT_TRUE(makeDir(dir.file("x")));
  ASSERT_TRUE(makeDir(dir.file("y")));
  const Bytes image = buildImage({standardDisk(true)});
  ASSERT_TRUE(writeBytes(dir.file("x/a.d88"), image));
  ASSERT_TRUE(writeBytes(dir.file("y/a.d88"), image));
  CutRun run;
  std::FILE* lines = std::fopen(dir.file("lines").c_str(), "w+b");
  ASSERT_NE(lines, nullptr);
  run.lines.stream = lines;
  run.options.quiet = true;
  std::vector<ImageToCut> images;
  for (const char* folder : {"x", "y"}) {
    ImageToCut cut = imageAtPath(dir.file(folder) + "/a.d88");
    cut.parent = dir.file(folder);
    images.push_back(cut);
  }
  EXPECT_EQ(cutImages(run, images, true), 0);
  std::fclose(lines);
  EXPECT_EQ(readFileText(dir.file("lines")), "");
  for (const char* folder : {"x", "y"}) {
    SCOPED_TRACE(folder);
    EXPECT_EQ(listDir(dir.file(folder)), (std::vector<std::string>{"a", "a.d88"}));
    EXPECT_EQ(listDir(dir.file(folder) + "/a"), allNames());
    EXPECT_EQ(readFileText(dir.file(folder) + "/a/MB014"), fileContents("MB014"));
  }
}

}  // namespace
