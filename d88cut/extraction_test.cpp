// The extraction sequence: the 33 files, their bytes, and what happens when
// a run is missing, short or cannot be written.
#include "d88cut/extraction.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "builder/d88_builder.h"
#include "d88cut/cut_run.h"
#include "d88cut/extraction_reads.h"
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

// What each run read, as the reader took its steps: the record of each
// sector read, where a run ended and why.
TEST_F(ExtractionTest, TheReadsRecordEachRunsStepsAndWhereItEnded) {
  DiskSpec disk = standardDisk(true);
  disk.tracks[78].clear();                              // OPMDRV: its first sector absent
  disk.tracks[69].erase(disk.tracks[69].begin() + 16);  // MA001: R 15, 16, then no R 17
  disk.tracks[67][0].data.resize(100);                  // MB001: track 66 R 15-18, then a short R 1
  disk.tracks[70][14].status = kStatusDataCrcError;     // MA003 (R 13-17) reads a flagged R 15
  writeImage({standardDisk(false), disk});
  ASSERT_TRUE(gDiskImage.open(image.c_str()));
  ASSERT_TRUE(gDiskImage.selectDisk(1));
  gDiskImage.setSectorRange(1, 18);
  CutRun cut;
  cut.options.list = true;  // the same reads, nothing written
  cut.lines.stream = std::fopen(dir.file("lines").c_str(), "wb");
  ASSERT_NE(cut.lines.stream, nullptr);
  cut.files.setFolder(work);
  runExtractionSequence(cut);
  std::fclose(cut.lines.stream);
  gDiskImage.open(nullptr);
  const ExtractionReads& reads = lastExtractionReads();
  EXPECT_EQ(reads.disk, 1);
  ASSERT_EQ(reads.fileCount, kCutFiles);
  const auto fileNamed = [&reads](const std::string& name) -> const FileReads& {
    for (int i = 0; i < reads.fileCount; ++i) {
      if (reads.files[i].name == name) return reads.files[i];
    }
    ADD_FAILURE() << name << " has no reads";
    return reads.files[0];
  };
  struct Case {
    const char* name;
    RunEnd end;
    int steps;
    int lastGot;  // of the last step
  } cases[] = {
      {"BIOS", RunEnd::kWhole, 5, 256},  {"OPMDRV", RunEnd::kAbsent, 1, 0},
      {"MA001", RunEnd::kAbsent, 3, 0},  {"MB001", RunEnd::kShort, 5, 100},
      {"MA003", RunEnd::kWhole, 5, 256}, {"MB014", RunEnd::kWhole, 1, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FileReads& file = fileNamed(c.name);
    EXPECT_EQ(file.end, c.end);
    ASSERT_EQ(file.stepCount, c.steps);
    EXPECT_EQ(file.steps[c.steps - 1].got, c.lastGot);
    EXPECT_EQ(file.steps[c.steps - 1].record.found, c.end != RunEnd::kAbsent);
  }
  EXPECT_EQ(std::string(reads.files[0].name), "BIOS");
  EXPECT_EQ(std::string(reads.files[kCutFiles - 1].name), "MB014");
  // The step that crossed to the next track, and the record it read.
  const D88Image::RunStep& crossed = fileNamed("MB001").steps[4];
  EXPECT_EQ((std::vector<int>{crossed.track, crossed.id.c, crossed.id.h, crossed.id.r}),
            (std::vector<int>{67, 33, 1, 1}));
  EXPECT_EQ(crossed.record.header.dataLength, 100);
  const D88Image::RunStep& flagged = fileNamed("MA003").steps[2];
  EXPECT_EQ(flagged.id.r, 15);
  EXPECT_EQ(flagged.record.header.status, kStatusDataCrcError);
  // Each record read lies where the image holds it: after the previous
  // sector's 16-byte header and data on the same track.
  const FileReads& bios = fileNamed("BIOS");
  EXPECT_EQ(bios.steps[1].record.position - bios.steps[0].record.position, 16 + 256);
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
  EXPECT_EQ(printed(), "cutting ... " + joined(work + "/PART") + "\n");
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
  EXPECT_EQ(printed(), joined(work + "/PART") + ": 400 bytes from track 2 (C 1 H 0 R 17)\n");
  EXPECT_FALSE(pathExists(work + "/PART"));
}

}  // namespace
