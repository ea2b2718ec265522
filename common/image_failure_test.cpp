// Both programs on images that are not plain readable files: a pipe, a
// directory, a device without end, a file whose reads fail part way.
#include "common/image_failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "builder/d88_builder.h"
#include "d88cut/d88cut.h"
#include "d88info/d88info.h"
#include "image/path_source.h"
#include "platform/system_error.h"
#include "testing/faulty_source.h"
#include "testing/held_file.h"
#include "testing/test_support.h"

namespace {

// What d88cut writes first when an image does not open, in Shift_JIS; its message with the path
// and the reason follows.
const char kCannotOpen[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x83\x49\x81\x5B\x83\x76\x83\x93\x82\xC5\x82\xAB\x82"
    "\xDC\x82\xB9\x82\xF1\x2E\x0A";

// Gives a test one image path and two empty folders to run in, so that the files cut by two runs
// can be compared name by name.
class ImageFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const std::string& folder : {work, other}) {
      ASSERT_TRUE(std::filesystem::create_directory(folder));
    }
  }

  // Runs the program with standard input a pipe that carries bytes.
  static RunResult runWithInput(const char* binary, const std::vector<std::string>& argv,
                                const std::string& dir, const Bytes& bytes) {
    RunSetup setup;
    setup.input = bytes;
    return runProgramWith(binary, argv, dir, {"LANG=C"}, setup);
  }

  // Declared first because members are initialised in this order and the paths below are built
  // from it.
  ScratchDir dir;
  std::string image = dir.file("image.d88");
  std::string work = dir.file("work");
  std::string other = dir.file("other");
};

TEST_F(ImageFailureTest, AnImageThroughAPipeIsReadAsFromTheFile) {
  if (!kRunSetupSupported) GTEST_SKIP() << "no pipes to standard input here";
  // Two disks, 1.5 MB: more than one of the blocks a stream is held in.
  const Bytes bytes = buildImage({standardDisk(false, "DATA"), standardDisk(true, "SYSTEM")});
  ASSERT_TRUE(writeBytes(image, bytes));

  // The two runs cut the same disk, number 1, in separate folders; in one folder the second would
  // meet the files of the first.
  const RunResult fromFile = runProgram(D88CUT_BINARY, {"d88cut", image, "1"}, work);
  const RunResult fromPipe =
      runWithInput(D88CUT_BINARY, {"d88cut", "/dev/stdin", "1"}, other, bytes);
  EXPECT_EQ(fromFile.status, 0);
  EXPECT_EQ(fromPipe.status, 0);
  EXPECT_EQ(fromPipe.out, fromFile.out);
  EXPECT_EQ(fromPipe.err, "");
  const std::vector<std::string> names = listDir(work);
  // A fixed count, so that two empty folders cannot pass for equal ones.
  ASSERT_EQ(names.size(), 33u);
  EXPECT_EQ(listDir(other), names);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(readFileText(other + "/" + name), readFileText(work + "/" + name));
  }

  for (const char* flag : {"--sectors", "--json"}) {
    SCOPED_TRACE(flag);
    const RunResult file = runProgram(D88INFO_BINARY, {"d88info", flag, image}, work);
    const RunResult pipe =
        runWithInput(D88INFO_BINARY, {"d88info", flag, "/dev/stdin"}, work, bytes);
    EXPECT_EQ(pipe.status, 0);
    EXPECT_EQ(pipe.err, "");
    // The same report, but for the name of the image.
    std::string expected = file.out;
    const bool json = std::string(flag) == "--json";
    // In JSON the name is matched together with its quotes, so the replacement below has to bring
    // its own.
    const std::string shown = json ? "\"" + image + "\"" : image;
    // Only the first occurrence is replaced: a report that named the image a second time would
    // fail the comparison.
    const std::size_t at = expected.find(shown);
    ASSERT_NE(at, std::string::npos);
    expected.replace(at, shown.size(), json ? "\"/dev/stdin\"" : "/dev/stdin");
    EXPECT_EQ(pipe.out, expected);
  }
}

// Either program must end with status 1, an empty standard output and the system's reason for the
// path. d88cut puts its Japanese line before that, while d88info says "cannot open" in the message
// itself.
TEST_F(ImageFailureTest, WhatCannotBeReadAsAnImageDoesNotOpen) {
  struct Case {
    std::string path;
    std::string reason;
  } cases[] = {
      {dir.path(), fileErrorText(EISDIR)},
      {"/proc/self/mem", fileErrorText(EIO)},  // no byte at address 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A case is passed over where its path does not exist, and one under /proc/ also where
    // kPosixDevices is false.
    if (!pathExists(c.path) || (c.path.rfind("/proc/", 0) == 0 && !kPosixDevices)) continue;
    const RunResult cut = runProgram(D88CUT_BINARY, {"d88cut", c.path, "1"}, work);
    EXPECT_EQ(cut.status, 1);
    EXPECT_EQ(cut.out, "");
    // The parentheses make a std::string first: kCannotOpen + "d88cut: " would add two pointers,
    // which does not compile.
    EXPECT_EQ(cut.err, kCannotOpen + ("d88cut: " + c.path + ": " + c.reason + "\n"));
    const RunResult info = runProgram(D88INFO_BINARY, {"d88info", c.path}, work);
    EXPECT_EQ(info.status, 1);
    EXPECT_EQ(info.out, "");
    EXPECT_EQ(info.err, "d88info: cannot open " + c.path + ": " + c.reason + "\n");
  }
  EXPECT_TRUE(listDir(work).empty());
}

// Windows lets another program hold a file so that no one else opens it;
// the reason then says so, in words a user acts on.
TEST_F(ImageFailureTest, AnImageHeldByAnotherProgramIsSaidToBeOpenThere) {
  ASSERT_TRUE(writeBytes(image, buildImage({standardDisk(true)})));
  // Lives to the end of the test, so that the file is still held during both runs.
  const HeldFile held(image);
  if (!held.held()) GTEST_SKIP() << "POSIX holds no file against other openers";
  const RunResult cut = runProgram(D88CUT_BINARY, {"d88cut", image}, work);
  EXPECT_EQ(cut.status, 1);
  EXPECT_EQ(cut.err, kCannotOpen + ("d88cut: " + image + ": it is open in another program\n"));
  const RunResult info = runProgram(D88INFO_BINARY, {"d88info", image}, work);
  EXPECT_EQ(info.status, 1);
  EXPECT_EQ(info.err, "d88info: cannot open " + image + ": it is open in another program\n");
  EXPECT_TRUE(listDir(work).empty());
}

// The stream has no end to wait for, so both programs must stop by themselves at the limit and
// leave no file behind.
TEST_F(ImageFailureTest, AStreamWithoutEndIsTooLarge) {
  if (!kPosixDevices) GTEST_SKIP() << "no /dev/zero on Windows";
  const RunResult cut = runProgram(D88CUT_BINARY, {"d88cut", "/dev/zero", "1"}, work);
  EXPECT_EQ(cut.status, 1);
  EXPECT_EQ(cut.out, "");
  // The Japanese line for an image that does not open is not expected here, only the message about
  // the size.
  EXPECT_EQ(cut.err, "d88cut: /dev/zero: too large to read from a stream (more than 256 MiB)\n");
  const RunResult info = runProgram(D88INFO_BINARY, {"d88info", "--json", "/dev/zero"}, work);
  EXPECT_EQ(info.status, 1);
  EXPECT_EQ(info.out, "");
  EXPECT_EQ(info.err, "d88info: /dev/zero: too large to read from a stream (more than 256 MiB)\n");
  EXPECT_TRUE(listDir(work).empty());
}

// The image's files, every read inside tracks 60-80 of a standard disk
// failing.
std::unique_ptr<ImageSource> faultInTracks60To80(const char* path, SourceOpening& opening) {
  // A track is 18 sectors of 256 data bytes, each behind its own header. With the format's 16-byte
  // sector header that is 18 * 272 = 4896 bytes.
  constexpr std::int64_t kTrackBytes = 18 * (kSectorHeaderSize + 256);
  const std::int64_t track60 = kDiskHeaderSize + 60 * kTrackBytes;
  // Tracks 60 to 80 inclusive are 21 tracks. After the format's 688-byte disk header the fault
  // starts at 688 + 60 * 4896 = 294448 and spans 21 * 4896 = 102816 bytes, up to 397264.
  return withFault(openPathSource(path, opening), track60, track60 + 21 * kTrackBytes, EIO);
}

TEST_F(ImageFailureTest, AReadErrorIsReportedOnceAfterAllElseIsDone) {
  ASSERT_TRUE(writeBytes(image, buildImage({standardDisk(true)})));
  // runEntry is given the program's entry function with an opener that injects the fault, so no
  // failing device is needed. The lambda captures nothing and can serve as a plain function
  // pointer.
  const RunResult cut =
      runEntry([](int argc, char** argv) { return runD88Cut(argc, argv, faultInTracks60To80); },
               {"d88cut", image}, work);
  EXPECT_EQ(cut.status, 1);
  // Only BIOS (track 0) and MA013-MA014 (track 11) lie outside the fault.
  EXPECT_EQ(cut.out,
            std::string(kRecognised) + "cutting ... BIOS\ncutting ... MA013\ncutting ... MA014\n");
  EXPECT_EQ(cut.err, "d88cut: " + image + ": read error: " + fileErrorText(EIO) + "\n");
  // A file whose data could not be read leaves nothing in the folder, not even an empty or partial
  // file.
  EXPECT_EQ(listDir(work), (std::vector<std::string>{"BIOS", "MA013", "MA014"}));

  const RunResult info =
      runEntry([](int argc, char** argv) { return runD88Info(argc, argv, faultInTracks60To80); },
               {"d88info", image}, work);
  EXPECT_EQ(info.status, 1);
  // Only the first line of the report is compared; it still gives the size of the whole image,
  // although part of it cannot be read.
  EXPECT_EQ(info.out.substr(0, info.out.find('\n')), image + ": 784048 bytes, 1 disk");
  EXPECT_EQ(info.err, "d88info: " + image + ": read error: " + fileErrorText(EIO) + "\n");
}

}  // namespace
