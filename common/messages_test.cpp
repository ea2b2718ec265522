// Both programs' messages about one image: each starts with the program's
// name and shows the path one way, as it was given (a backslash and
// Japanese text as they are).
#include "common/messages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "builder/d88_builder.h"
#include "d88cut/d88cut.h"
#include "d88info/d88info.h"
#include "image/path_source.h"
#include "platform/system_error.h"
#include "testing/faulty_source.h"
#include "testing/test_support.h"

namespace {

// "ファイルをオープンできません." as d88cut writes it, in Shift_JIS.
const char kCannotOpen[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x83\x49\x81\x5B\x83\x76\x83\x93\x82\xC5\x82\xAB\x82"
    "\xDC\x82\xB9\x82\xF1\x2E\x0A";

// ゲーム\a.d88: on Windows the file a.d88 in the folder ゲーム, elsewhere
// one file whose name holds a backslash.
const std::string kPath = "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0\\a.d88";

enum class What {
  kMissing,     // nothing at the path
  kText,        // a few bytes of text
  kUnlabelled,  // an image of one disk without the label
  kStream,      // a stream without end (POSIX: a link to /dev/zero)
  kReadFault,   // a labelled image whose reads fail past its first track
};

std::unique_ptr<ImageSource> faultPastTrackZero(const char* path, SourceOpening& opening) {
  return withFault(openPathSource(path, opening), 0x2B0 + 4400, INT64_MAX, EIO);
}

int cutWithFault(int argc, char** argv) { return runD88Cut(argc, argv, faultPastTrackZero); }

int infoWithFault(int argc, char** argv) { return runD88Info(argc, argv, faultPastTrackZero); }

TEST(MessagesTest, BothProgramsShowThePathAsGiven) {
  const std::string reading = ": read error: " + fileErrorText(EIO) + "\n";
  const std::string missing = ": " + fileErrorText(ENOENT) + "\n";
  struct Case {
    What what;
    bool cut;  // d88cut, else d88info
    std::vector<std::string> options;
    std::string err;
  } cases[] = {
      {What::kMissing, true, {}, kCannotOpen + ("d88cut: " + kPath + missing)},
      {What::kMissing, false, {}, "d88info: cannot open " + kPath + missing},
      {What::kText, true, {}, "d88cut: " + kPath + " holds no D88 disk\n"},
      {What::kText,
       false,
       {},
       "d88info: " + kPath + ": not a D88 image (6 bytes, fewer than a disk header)\n"},
      {What::kUnlabelled,
       true,
       {},
       "d88cut: no disk of " + kPath + " carries the label \"RIV3 A-DISK\" (d88info " +
           (kNamesAreBytes ? "'" + kPath + "'" : kPath) + " shows why)\n"},
      {What::kUnlabelled, false, {}, ""},
      {What::kUnlabelled,
       true,
       {"--disk=3"},
       "d88cut: no disk 3 in " + kPath + ", which holds 1 disk\n"},
      {What::kStream,
       true,
       {},
       "d88cut: " + kPath + ": too large to read from a stream (more than 256 MiB)\n"},
      {What::kStream,
       false,
       {},
       "d88info: " + kPath + ": too large to read from a stream (more than 256 MiB)\n"},
      {What::kReadFault, true, {}, "d88cut: " + kPath + reading},
      {What::kReadFault, false, {}, "d88info: " + kPath + reading},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    if (c.what == What::kStream && !kPosixDevices) continue;
    ScratchDir dir;
    if (!kNamesAreBytes) {
      ASSERT_TRUE(makeDir(dir.file("ゲーム")));
    }
    const std::string file = dir.file(kNamesAreBytes ? kPath : "ゲーム/a.d88");
    switch (c.what) {
      case What::kMissing:
        break;
      case What::kText:
        ASSERT_TRUE(writeBytes(file, {'h', 'e', 'l', 'l', 'o', '\n'}));
        break;
      case What::kUnlabelled:
        ASSERT_TRUE(writeBytes(file, buildImage({standardDisk(false)})));
        break;
      case What::kStream:
        ASSERT_TRUE(makeSymlink("/dev/zero", file));
        break;
      case What::kReadFault:
        ASSERT_TRUE(writeBytes(file, buildImage({standardDisk(true)})));
        break;
    }
    std::vector<std::string> argv = c.options;
    argv.insert(argv.begin(), c.cut ? "d88cut" : "d88info");
    argv.push_back(kPath);
    const RunResult result =
        c.what == What::kReadFault
            ? runEntry(c.cut ? cutWithFault : infoWithFault, argv, dir.path())
            : runProgram(c.cut ? D88CUT_BINARY : D88INFO_BINARY, argv, dir.path());
    EXPECT_EQ(result.err, c.err);
    if (c.what == What::kUnlabelled && !c.cut) {
      EXPECT_EQ(result.out.rfind(kPath + ": ", 0), 0u);
    }
  }
}

// A control in a name could move the cursor, clear the screen or fake a
// line: C0, C1 (U+009B is a one-character CSI) and the bytes of no UTF-8
// character (a terminal of another encoding reads 0x9B as CSI too) are
// escaped in every text either program writes, and in JSON.
TEST(MessagesTest, ControlsInANameAreEscapedInEveryText) {
  if (!kNamesAreBytes) GTEST_SKIP() << "Windows names hold no control characters";
  struct Case {
    std::string name;
    std::string shown;
    std::string json;  // the "file" member of d88info --json
  } cases[] = {
      {"a\x1B[2J", "a\\x1B[2J", "\"a\\u001B[2J.d88\", \"file_encoding\": \"utf-8\""},
      {"a\xC2\x9B"
       "2J",
       "a\\xC2\\x9B2J", "\"a\\u009B2J.d88\", \"file_encoding\": \"utf-8\""},
      {"a\xC2\x85z", "a\\xC2\\x85z", "\"a\\u0085z.d88\", \"file_encoding\": \"utf-8\""},
      {"a\x9B"
       "2J",
       "a\\x9B2J", "\"a\\u009B2J.d88\", \"file_encoding\": \"bytes\""},
      {"\xE3\x82\xB2\xC2\xA0", "\xE3\x82\xB2\xC2\xA0",
       "\"\xE3\x82\xB2\xC2\xA0.d88\", \"file_encoding\": \"utf-8\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    ScratchDir dir;
    const std::string image = c.name + ".d88";
    ASSERT_TRUE(writeBytes(dir.file(image), buildImage({standardDisk(true)})));

    RunResult result = runProgram(D88CUT_BINARY, {"d88cut", "gone" + image}, dir.path());
    EXPECT_EQ(result.err,
              kCannotOpen + ("d88cut: gone" + c.shown + ".d88: " + fileErrorText(ENOENT) + "\n"));
    result = runProgram(D88CUT_BINARY, {"d88cut", "-q", "-l", "-C", c.name, image}, dir.path());
    EXPECT_EQ(result.out.substr(0, result.out.find(':')), c.shown + "/BIOS");
    result = runProgram(D88INFO_BINARY, {"d88info", image}, dir.path());
    EXPECT_EQ(result.out.substr(0, result.out.find(':')), c.shown + ".d88");
    result = runProgram(D88INFO_BINARY, {"d88info", "--json", image}, dir.path());
    EXPECT_EQ(result.out.substr(0, result.out.find(", \"size\"")), "{\"file\": " + c.json);

    if (whyNoTerminal() != nullptr) continue;
    ASSERT_TRUE(makeDir(dir.file(c.name + "-dir")));
    ASSERT_TRUE(writeBytes(dir.file(c.name + "-dir/x.d88"), buildImage({standardDisk(true)})));
    result = runOnTerminal(D88INFO_BINARY, {"d88info", "-r", "--summary", "-j1", c.name + "-dir"},
                           dir.path(), {"LANG=C"});
    EXPECT_NE(result.out.find("0 with the label, in " + c.shown + "-dir\r"), std::string::npos)
        << result.out;
  }
}

}  // namespace
