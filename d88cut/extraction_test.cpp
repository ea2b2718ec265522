// The extraction sequence: the 33 files, their bytes, and what happens when
// a run is missing, short or cannot be written.
#include "d88cut/extraction.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "builder/d88_builder.h"
#include "d88cut/cut_run.h"
#include "image/d88_image.h"
#include "testing/cut_files.h"
#include "testing/cut_run_test.h"
#include "testing/test_support.h"

namespace {

class ExtractionTest : public CutRunTest {
 protected:
  // One recognised disk cut whole: its progress lines and 33 exact files.
  void expectAllFilesCut(const RunResult& result) {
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
};

TEST_F(ExtractionTest, ADiskThatReadsWholeGivesThe33FilesExactly) {
  writeImage({standardDisk(false), standardDisk(true)});
  const RunResult result = run({image});
  expectAllFilesCut(result);
}

TEST_F(ExtractionTest, ADiskPastTwoGigabytesIsFoundAndCut) {
  DiskSpec first;
  first.diskSize = kPastTwoGigabytes;
  ASSERT_TRUE(writeSparse(
      image, {{0, buildDisk(first)}, {kPastTwoGigabytes, buildDisk(standardDisk(true))}}));
  const RunResult result = run({image});
  expectAllFilesCut(result);
}

TEST_F(ExtractionTest, AFileWhoseRunIsAbsentIsSkippedAndAnOldFileKept) {
  DiskSpec disk = standardDisk(true);
  disk.tracks[78].clear();
  writeImage({disk});
  ASSERT_TRUE(writeBytes(work + "/OPMDRV", {'o', 'l', 'd'}));
  const RunResult result = run({image});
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
  const RunResult result = run({image});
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
  const RunResult result = run({image});
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find(progress("MA001")), std::string::npos);
  EXPECT_EQ(result.err, "d88cut: warning: MA001: read 512 of 2816 bytes; the file is short\n");
  EXPECT_EQ(output("MA001"), runContents(69, 15, 512));
  EXPECT_EQ(output("MA000"), runContents(69, 7, 2048));
  EXPECT_EQ(listDir(work), allNames());
}

TEST_F(ExtractionTest, AFileReadFromAFlaggedSectorIsCutAsReadWithAWarning) {
  DiskSpec disk = standardDisk(true);
  disk.tracks[70][14].status = kStatusDataCrcError;   // R 15, in MA003 (R 13-17)
  disk.tracks[70][16].status = kStatusNoDataMark;     // R 17: only the first is named
  disk.tracks[70][14].data[7] = 0x3C;                 // the bytes as imaged
  disk.tracks[67][0].deletedMark = kDeletedDataMark;  // R 1, in MB001 (track 66 R 15 on)
  disk.tracks[67][0].status = kStatusDeletedData;
  disk.tracks[74][0].status = 0x05;  // MA012: a status without a name
  writeImage({disk});
  const RunResult result = run({image});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err,
            "d88cut: warning: MA003: read from C 35 H 0 R 15, status 0xB0 (data CRC error)\n"
            "d88cut: warning: MA012: read from C 37 H 0 R 1, status 0x05\n"
            "d88cut: warning: MB001: read from C 33 H 1 R 1, status 0x10 (deleted data), "
            "deleted-data mark\n");
  std::string ma003 = runContents(70, 13, 1280);
  ma003[2 * 256 + 7] = 0x3C;
  EXPECT_EQ(output("MA003"), ma003);
  EXPECT_EQ(output("MB001"), runContents(66, 15, 1536));
  EXPECT_EQ(listDir(work), allNames());
}

TEST_F(ExtractionTest, AFileThatCannotBeWrittenIsReportedAndTheRestCut) {
  writeImage({standardDisk(true)});
  ASSERT_TRUE(makeDir(work + "/OPMDRV"));
  // A link under an output name is replaced, never written through (where
  // the platform makes links; elsewhere MB014 is simply written).
  makeSymlink("/dev/full", work + "/MB014");
  const RunResult result = run({image});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "d88cut: cannot write OPMDRV: " + failureReason(PathFailure::kFolderAsFile) + "\n");
  // Refused before it is cut, as a listing foresees.
  EXPECT_EQ(result.out.find(progress("OPMDRV")), std::string::npos);
  EXPECT_NE(result.out.find(progress("MB014")), std::string::npos);
  EXPECT_EQ(output("MB014"), runContents(69, 6, 256));
  EXPECT_EQ(listDir(work), allNames());  // nothing half written is left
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

// extractFile itself, on gDiskImage, with a run built here: its lines go
// to a file, its files into the working folder of the fixture.
class ExtractFileTest : public ExtractionTest {
 protected:
  void SetUp() override {
    ExtractionTest::SetUp();
    writeImage({standardDisk(true)});
    ASSERT_TRUE(gDiskImage.open(image.c_str()));
    ASSERT_TRUE(gDiskImage.selectDisk(0));
    gDiskImage.setSectorRange(1, 18);
    lines = std::fopen(dir.file("lines").c_str(), "w+b");
    ASSERT_NE(lines, nullptr);
    run.lines.stream = lines;
    run.files.setFolder(work);
  }
  void TearDown() override {
    gDiskImage.open(nullptr);
    if (lines != nullptr) std::fclose(lines);
  }
  // What the run printed since the last call.
  std::string printed() {
    std::fflush(lines);
    const std::string text = readFileText(dir.file("lines"));
    std::string fresh = text.substr(seen);
    seen = text.size();
    return fresh;
  }

  CutRun run;
  std::FILE* lines = nullptr;
  std::size_t seen = 0;
};

TEST_F(ExtractFileTest, WritesLengthBytesAfterSkip) {
  EXPECT_TRUE(extractFile(run, "PART", {2, 17, 300, 400}));
  EXPECT_EQ(printed(), "cutting ... " + work + "/PART\n");
  EXPECT_EQ(output("PART"), runContents(2, 17, 700).substr(300));
}

TEST_F(ExtractFileTest, ReturnsFalseAndWritesNothingWhenNothingIsRead) {
  struct Case {
    const char* label;
    ExtractEntry entry;
  } cases[] = {
      {"absent track", {160, 1, 0, 256}}, {"no such sector", {2, 19, 0, 256}},
      {"nothing asked", {2, 1, 0, 0}},    {"more than the buffer", {2, 1, 0, 368641}},
      {"negative skip", {2, 1, -1, 256}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_FALSE(extractFile(run, "NONE", c.entry));
    EXPECT_EQ(printed(), "");
    EXPECT_FALSE(pathExists(work + "/NONE"));
  }
}

TEST_F(ExtractFileTest, ListingPrintsTheLineAndWritesNothing) {
  run.options.list = true;
  EXPECT_FALSE(extractFile(run, "PART", {2, 17, 300, 400}));
  EXPECT_EQ(printed(), work + "/PART: 400 bytes from track 2 (C 1 H 0 R 17)\n");
  EXPECT_FALSE(pathExists(work + "/PART"));
}

}  // namespace
