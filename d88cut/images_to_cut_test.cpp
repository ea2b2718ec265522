// d88cut's entry run twice in one process, as the page runs it: the second
// run reads the archive as it is then, not what the first run had open.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "builder/d88_builder.h"
#include "d88cut/d88cut.h"
#include "testing/archive_writer.h"
#include "testing/cut_files.h"
#include "testing/test_support.h"

namespace {

int cutInProcess(const std::string& folder, const std::string& path) {
  std::vector<std::string> words = {"d88cut", "-q", "-C", folder, path};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return runD88Cut(static_cast<int>(words.size()), argv.data());
}

TEST(ArchiveCutTest, ASecondRunReadsTheArchiveRewrittenUnderTheSameName) {
  const ScratchDir dir;
  const std::string path = dir.file("games.7z");
  const Bytes labelled = buildImage({standardDisk(true)});
  const Bytes unlabelled = buildImage({standardDisk(false)});
  ASSERT_TRUE(writeBytes(path, writeArchive(ArchiveKind::kSevenZip, {{"a.d88", labelled, 0}})));
  EXPECT_EQ(cutInProcess(dir.file("first"), path), 0);
  EXPECT_EQ(listDir(dir.file("first")), allNames());

  // Of another size, so that a stale size or window would show.
  ASSERT_TRUE(
      writeBytes(path, writeArchive(ArchiveKind::kSevenZip, {{"notes.txt", Bytes(5000, 'n'), 0},
                                                             {"c.d88", unlabelled, 0},
                                                             {"d.d88", unlabelled, 0}})));
  std::fflush(stdout);
  EXPECT_EQ(cutInProcess(dir.file("second"), path), 0);  // no disk carries the label: no file
  EXPECT_EQ(listDir(dir.file("second")), std::vector<std::string>{});
}

}  // namespace
