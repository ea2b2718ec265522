// Cutting several images, in process, with runs built here: images whose
// files go beside them.
#include "d88cut/image_cut.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "builder/d88_builder.h"
#include "testing/cut_files.h"
#include "testing/test_support.h"

namespace {

// Both images are called a.d88, so in one shared output folder the second would have to become
// a-2. With a parent of its own each gets a plain folder a.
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
  // The run's lines go to this file, so that the check below can see that a quiet run wrote none.
  run.lines.stream = lines;
  run.options.quiet = true;
  std::vector<ImageToCut> images;
  for (const char* folder : {"x", "y"}) {
    ImageToCut cut = imageAtPath(dir.file(folder) + "/a.d88");
    cut.parent = dir.file(folder);
    images.push_back(cut);
  }
  EXPECT_EQ(cutImages(run, images, true), 0);
  // Closing writes out what is still buffered; read before that, the file could look empty when it
  // is not.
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
