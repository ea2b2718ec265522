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

// A member whose data is damaged is one line of each program, the reason
// as libarchive gives it but for the line end it puts after it.
TEST(ArchiveCutTest, ADamagedMemberIsOneLine) {
  const ScratchDir dir;
  Bytes zip = writeArchive(ArchiveKind::kZip, {{"a.d88", buildImage({standardDisk(true)}), 0}});
  ASSERT_FALSE(zip.empty());
  zip[zip.size() / 3] ^= 0xFF;
  ASSERT_TRUE(writeBytes(dir.file("z.zip"), zip));
  for (const std::vector<std::string>& argv :
       {std::vector<std::string>{"d88cut", "-q", "-C", "out", "z.zip"},
        std::vector<std::string>{"d88info", "z.zip"}}) {
    SCOPED_TRACE(argv[0]);
    const RunResult result =
        runProgram(argv[0] == "d88cut" ? D88CUT_BINARY : D88INFO_BINARY, argv, dir.path());
    EXPECT_EQ(result.status, 1);
    const std::string head = argv[0] + ": z.zip: a.d88: ";
    ASSERT_EQ(result.err.substr(0, head.size()), head);
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    EXPECT_EQ(result.err.find("\\x"), std::string::npos) << result.err;
  }
  const RunResult summary =
      runProgram(D88INFO_BINARY, {"d88info", "--summary", "z.zip"}, dir.path());
  EXPECT_EQ(summary.out.find("\\x"), std::string::npos) << summary.out;
  EXPECT_EQ(summary.out.find("\n\n"), std::string::npos) << summary.out;
}

}  // namespace
