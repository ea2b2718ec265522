/*
 * Checks long-path handling twice: the prefixing rule alone, as plain text, and then a real file
 * in a deep folder, written through FileReplacement and read back through openFile. The second
 * test needs the order begin, write, commit, since the file is opened by its final name only
 * afterwards.
 */
#include "platform/wide_path.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/file_io.h"
#include "platform/file_replace.h"
#include "platform/folder.h"
#include "testing/test_support.h"

namespace {

TEST(WidePathTest, OnlyAFullPathGetsTheExtendedLengthPrefix) {
  struct Case {
    const wchar_t* path;
    const wchar_t* extended;
  } cases[] = {
      {L"C:\\games\\foo.d88", L"\\\\?\\C:\\games\\foo.d88"},
      {L"c:/games/foo.d88", L"\\\\?\\c:\\games\\foo.d88"},
      {L"\\\\server\\share\\foo.d88", L"\\\\?\\UNC\\server\\share\\foo.d88"},
      {L"//server/share/foo.d88", L"\\\\?\\UNC\\server\\share\\foo.d88"},
      {L"\\\\?\\C:\\games\\foo.d88", L"\\\\?\\C:\\games\\foo.d88"},
      {L"\\\\.\\COM1", L"\\\\.\\COM1"},
      {L"games\\foo.d88", L"games\\foo.d88"},
      {L"C:games", L"C:games"},
      {L"\\games\\foo.d88", L"\\games\\foo.d88"},
      {L"", L""},
  };
  for (const Case& c : cases) {
    // Narrows each wide character to a char, which keeps these ASCII paths readable when a case
    // fails.
    SCOPED_TRACE(std::string(c.path, c.path + std::wstring(c.path).size()));
    EXPECT_EQ(extendedLengthPath(c.path), c.extended);
  }
}

// A folder chain past 260 characters: made, written into by replacement,
// and read back.
TEST(WidePathTest, AFileDeeperThanTheOldPathLimitIsWrittenAndRead) {
  ScratchDir dir;
  std::string folder = dir.path();
  while (folder.size() < 300) {
    // Each name is 43 bytes but only 41 UTF-16 units, so the bound of 300 bytes leaves a margin
    // over 260.
    folder = joinPath(folder, std::string(40, 'd') + "\xE5\x87\xBA");
    ASSERT_EQ(ensureFolder(folder), 0) << folder;
  }
  const std::string path = joinPath(folder, "BIOS");
  FileReplacement replacement;
  ASSERT_TRUE(replacement.begin(path));
  const std::uint8_t bytes[] = {1, 2, 3};
  ASSERT_TRUE(replacement.write(bytes, sizeof bytes));
  ASSERT_TRUE(replacement.commit());
  std::FILE* file = openFile(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  // One byte larger than the data, so a file that came out too long shows in the count read.
  std::uint8_t back[4] = {};
  EXPECT_EQ(std::fread(back, 1, sizeof back, file), sizeof bytes);
  std::fclose(file);
  EXPECT_EQ(back[2], 3);
}

}  // namespace
