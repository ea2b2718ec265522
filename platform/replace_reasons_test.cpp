// Why an output file cannot be replaced, in words a user acts on.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_replace.h"
#include "platform/system_error.h"
#include "testing/held_file.h"
#include "testing/test_support.h"

namespace {

#ifdef _WIN32
constexpr int kAccessDenied = 5;  // ERROR_ACCESS_DENIED
#else
constexpr int kAccessDenied = 0;
#endif

// Replaces path with three bytes; the reason of the failure, "" on success.
std::string replaceWithBytes(const std::string& path) {
  FileReplacement file;
  const std::uint8_t bytes[] = {1, 2, 3};
  if (file.begin(path) && file.write(bytes, sizeof bytes) && file.commit()) return "";
  return systemErrorText(file.error());
}

TEST(ReplaceReasonsTest, AFileOpenInAnotherProgramIsSaidToBeSo) {
  ScratchDir dir;
  const std::string path = dir.file("BIOS");
  ASSERT_TRUE(writeBytes(path, Bytes{9}));
  {
    const HeldFile held(path);
    if (!held.held()) GTEST_SKIP() << "an open file does not stop its replacement here";
    EXPECT_EQ(replaceWithBytes(path), "it is open in another program");
  }
  EXPECT_EQ(readFileText(path), "\x09");
  EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"BIOS"});
}

// Windows denies replacing a read-only file or a folder with "access
// denied" (wine replaces a read-only file all the same): what that denial
// then says.
TEST(ReplaceReasonsTest, ADeniedReplacementSaysWhatStandsUnderTheName) {
  if (kAccessDenied == 0) GTEST_SKIP() << "POSIX says why in the code itself";
  ScratchDir dir;
  const std::string plain = dir.file("MA000");
  const std::string readOnly = dir.file("BIOS");
  const std::string folder = dir.file("OPMDRV");
  ASSERT_TRUE(writeBytes(plain, Bytes{9}));
  ASSERT_TRUE(writeBytes(readOnly, Bytes{9}));
  ASSERT_TRUE(makeReadOnly(readOnly));
  ASSERT_TRUE(makeDir(folder));
  struct Case {
    const std::string& path;
    std::string reason;
  } cases[] = {
      {readOnly, "it is read-only"},
      {folder, "it is a folder"},
      {plain, systemErrorText(kAccessDenied)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(systemErrorText(whyNotReplaced(kAccessDenied, c.path)), c.reason);
  }
  makeWritable(readOnly);
}

}  // namespace
