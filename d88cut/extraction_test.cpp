// The extraction sequence: the 33 files, their bytes, and what happens when
// a run is missing, short or cannot be written.
#include "d88cut/extraction.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "builder/d88_builder.h"
#include "image/d88_image.h"
#include "testing/test_support.h"

namespace {

struct ExpectedFile {
  const char* name;
  int track, r, length;
};

// Every file, in the order it is cut, with its first sector and length.
const ExpectedFile kFiles[] = {
    {"BIOS", 0, 5, 1280},    {"OPMDRV", 78, 8, 2560}, {"PSGDRV", 65, 8, 2304},
    {"MA000", 69, 7, 2048},  {"MA001", 69, 15, 2816}, {"MA002", 70, 8, 1280},
    {"MA003", 70, 13, 1280}, {"MA004", 70, 18, 1792}, {"MA005", 71, 7, 1792},
    {"MA006", 71, 14, 1280}, {"MA007", 72, 1, 512},   {"MA008", 72, 3, 1280},
    {"MA009", 72, 15, 1536}, {"MA010", 73, 3, 2048},  {"MA011", 73, 11, 2048},
    {"MA012", 74, 1, 512},   {"MA013", 11, 9, 1280},  {"MA014", 11, 14, 1024},
    {"MB000", 66, 11, 1024}, {"MB001", 66, 15, 1536}, {"MB002", 67, 3, 768},
    {"MB003", 67, 6, 768},   {"MB004", 67, 9, 1280},  {"MB005", 67, 14, 1024},
    {"MB006", 67, 18, 768},  {"MB007", 68, 3, 256},   {"MB008", 68, 4, 768},
    {"MB009", 68, 7, 1024},  {"MB010", 68, 11, 512},  {"MB011", 68, 13, 1024},
    {"MB012", 68, 17, 768},  {"MB013", 69, 2, 1024},  {"MB014", 69, 6, 256},
};

// The bytes of `length` bytes of sectors from track t, R r on, 18 to a track.
std::string runContents(int track, int r, int length) {
  std::string out;
  while (static_cast<int>(out.size()) < length) {
    out += asText(sectorContent(track, r));
    if (++r > 18) {
      r = 1;
      ++track;
    }
  }
  return out.substr(0, static_cast<std::size_t>(length));
}

std::string progress(const char* name) { return std::string("cutting ... ") + name + "\n"; }

std::vector<std::string> sortedNames(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> allNames() {
  std::vector<std::string> names;
  for (const ExpectedFile& f : kFiles) names.push_back(f.name);
  return sortedNames(names);
}

class ExtractionTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(makeDir(work)); }

  void writeImage(const std::vector<DiskSpec>& disks) {
    ASSERT_TRUE(writeBytes(image, buildImage(disks)));
  }
  RunResult run() { return runProgram(D88CUT_BINARY, {"d88cut", image}, work); }
  std::string output(const std::string& name) const { return readFileText(work + "/" + name); }

  ScratchDir dir;
  std::string image = dir.file("image.d88");
  std::string work = dir.file("work");
};

TEST_F(ExtractionTest, ADiskThatReadsWholeGivesThe33FilesExactly) {
  writeImage({standardDisk(false), standardDisk(true)});
  const RunResult result = run();
  std::string expectedOut = kRecognised;
  for (const ExpectedFile& f : kFiles) expectedOut += progress(f.name);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, expectedOut);
  EXPECT_EQ(result.err, "");
  ASSERT_EQ(listDir(work), allNames());
  for (const ExpectedFile& f : kFiles) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(output(f.name), runContents(f.track, f.r, f.length));
  }
}

TEST_F(ExtractionTest, ADiskPastTwoGigabytesIsFoundAndCut) {
  DiskSpec first;
  first.diskSize = kPastTwoGigabytes;
  ASSERT_TRUE(writeSparse(
      image, {{0, buildDisk(first)}, {kPastTwoGigabytes, buildDisk(standardDisk(true))}}));
  const RunResult result = run();
  std::string expectedOut = kRecognised;
  for (const ExpectedFile& f : kFiles) expectedOut += progress(f.name);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, expectedOut);
  EXPECT_EQ(result.err, "");
  ASSERT_EQ(listDir(work), allNames());
  for (const ExpectedFile& f : kFiles) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(output(f.name), runContents(f.track, f.r, f.length));
  }
}

TEST_F(ExtractionTest, AFileWhoseRunIsAbsentIsSkippedAndAnOldFileKept) {
  DiskSpec disk = standardDisk(true);
  disk.tracks[78].clear();
  writeImage({disk});
  ASSERT_TRUE(writeBytes(work + "/OPMDRV", {'o', 'l', 'd'}));
  const RunResult result = run();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out.find("OPMDRV"), std::string::npos);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(listDir(work), allNames());
  EXPECT_EQ(output("OPMDRV"), "old");
  EXPECT_EQ(output("PSGDRV"), runContents(65, 8, 2304));
}

TEST_F(ExtractionTest, ALabelledDiskTwiceIsCutTwiceTheSecondWinning) {
  DiskSpec second = standardDisk(true);
  second.tracks[0][4].data[100] = 0x5A;  // BIOS starts at R 5
  writeImage({standardDisk(true), second});
  const RunResult result = run();
  std::string once = kRecognised;
  for (const ExpectedFile& f : kFiles) once += progress(f.name);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, once + once);
  std::string bios = runContents(0, 5, 1280);
  bios[100] = 0x5A;
  EXPECT_EQ(output("BIOS"), bios);
}

TEST_F(ExtractionTest, AShortRunWritesOnlyWhatWasReadAndWarns) {
  DiskSpec disk = standardDisk(true);
  auto& track69 = disk.tracks[69];
  track69.erase(track69.begin() + 16);  // no R 17: MA001 (R 15 on) stops after R 16
  // A first run that reads whole fills the buffer: a short one must not write
  // those stale bytes.
  writeImage({disk});
  const RunResult result = run();
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find(progress("MA001")), std::string::npos);
  EXPECT_EQ(result.err, "d88cut: warning: MA001: read 512 of 2816 bytes; the file is short\n");
  EXPECT_EQ(output("MA001"), runContents(69, 15, 512));
  EXPECT_EQ(output("MA000"), runContents(69, 7, 2048));
  EXPECT_EQ(listDir(work), allNames());
}

TEST_F(ExtractionTest, AFileThatCannotBeWrittenIsReportedAndTheRestCut) {
  if (const char* why = whyNoFullDevice()) GTEST_SKIP() << why;
  writeImage({standardDisk(true)});
  ASSERT_TRUE(makeDir(work + "/OPMDRV"));
  // Writes to /dev/full fail when the data is flushed.
  std::filesystem::create_symlink("/dev/full", work + "/MB014");
  const RunResult result = run();
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "d88cut: cannot write OPMDRV: Is a directory\n"
            "d88cut: cannot write MB014: No space left on device\n");
  EXPECT_NE(result.out.find(progress("MB014")), std::string::npos);
  EXPECT_FALSE(pathExists(work + "/MB014"));  // nothing half written is left
  std::vector<std::string> expected = allNames();
  expected.erase(std::find(expected.begin(), expected.end(), "MB014"));
  EXPECT_EQ(listDir(work), expected);
  EXPECT_EQ(output("MB013"), runContents(69, 2, 1024));
}

TEST_F(ExtractionTest, EveryDiskInModeOneIsCutEvenWithoutSectors) {
  DiskSpec empty;
  writeImage({empty, standardDisk(false)});
  const RunResult result = runProgram(D88CUT_BINARY, {"d88cut", image, "1"}, work);
  std::string expectedOut = std::string(kRecognised) + kRecognised;
  for (const ExpectedFile& f : kFiles) expectedOut += progress(f.name);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, expectedOut);
  EXPECT_EQ(listDir(work), allNames());
}

// extractFile itself, on gDiskImage, in a working folder of its own.
class ExtractFileTest : public ExtractionTest {
 protected:
  void SetUp() override {
    ExtractionTest::SetUp();
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(work.c_str()), 0);
    writeImage({standardDisk(true)});
    ASSERT_TRUE(gDiskImage.open(image.c_str()));
    ASSERT_TRUE(gDiskImage.selectDisk(0));
    gDiskImage.setSectorRange(1, 18);
  }
  void TearDown() override {
    gDiskImage.open(nullptr);
    ASSERT_EQ(chdir(previous), 0);
  }

  char previous[4096] = {};
};

TEST_F(ExtractFileTest, WritesLengthBytesAfterSkip) {
  testing::internal::CaptureStdout();
  EXPECT_TRUE(extractFile("PART", 2, 1, 0, 17, 1, 300, 400));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "cutting ... PART\n");
  EXPECT_EQ(output("PART"), runContents(2, 17, 700).substr(300));
}

TEST_F(ExtractFileTest, ReturnsFalseAndWritesNothingWhenNothingIsRead) {
  struct Case {
    const char* label;
    int track, c, h, r, skip, length;
  } cases[] = {
      {"absent track", 160, 80, 0, 1, 0, 256}, {"no such sector", 2, 1, 0, 19, 0, 256},
      {"nothing asked", 2, 1, 0, 1, 0, 0},     {"more than the buffer", 2, 1, 0, 1, 0, 368641},
      {"negative skip", 2, 1, 0, 1, -1, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(extractFile("NONE", c.track, c.c, c.h, c.r, 1, c.skip, c.length));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(pathExists("NONE"));
  }
}

}  // namespace
