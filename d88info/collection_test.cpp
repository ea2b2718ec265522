// d88info over a collection, end to end: the summary of nested folders, its
// order whatever the threads, its facts against the full reports, what is
// skipped and what fails, and the progress line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <nlohmann/json.hpp>
#include <sstream>

#include "builder/d88_builder.h"
#include "d88info/d88info.h"
#include "image/path_source.h"
#include "platform/system_error.h"
#include "testing/faulty_source.h"
#include "testing/fifos_and_devices.h"
#include "testing/test_support.h"

namespace {

// Builds small collections of images in a scratch folder, runs d88info on them and compares exit
// status, output and errors with what is expected. The tests share one fixture: put writes a file,
// makeCollection lays out a mixed tree, and run starts the program inside the scratch folder, so
// the printed paths are relative. Where threads matter, the runs with different job counts must
// give the same text. The read error test calls runD88Info directly to hand it a failing source,
// and the interrupt and terminal tests start the program through helpers that supply a signal or a
// terminal.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// What a terminal shows of what was written to it: on each line the text
// after its last carriage return.
std::string shownOnTerminal(const std::string& written) {
  std::string shown;
  // On a line with no carriage return rfind gives npos, and npos + 1 wraps to 0, so the whole line
  // is kept.
  for (const std::string& line : linesOf(written))
    shown += line.substr(line.rfind('\r') + 1) + "\n";
  return shown;
}

// A disk with two records of one ID on track 0.
DiskSpec diskWithRepeatedId() {
  DiskSpec disk = idSectorDisk(true);
  disk.tracks[0].push_back(disk.tracks[0][0]);
  return disk;
}

// GoogleTest makes a new fixture for each test, so each starts with its own scratch folder and
// with links false until makeCollection sets it.
class CollectionTest : public ::testing::Test {
 protected:
  void put(const std::string& name, const Bytes& bytes) {
    // Makes the parent folders from the top down: for coll/b/c/broken.d88 these are coll, coll/b
    // and coll/b/c. Folders that an earlier put made are asked for again.
    for (std::size_t slash = name.find('/'); slash != std::string::npos;
         slash = name.find('/', slash + 1)) {
      makeDir(dir.file(name.substr(0, slash)));
    }
    // A failed ASSERT leaves only put, not the test that called it: the test runs on with the file
    // missing, already marked as failed.
    ASSERT_TRUE(writeBytes(dir.file(name), bytes));
  }
  void putText(const std::string& name, const std::string& text) {
    put(name, Bytes(text.begin(), text.end()));
  }
  RunResult run(std::vector<std::string> args) {
    args.insert(args.begin(), "d88info");
    return runProgram(D88INFO_BINARY, args, dir.path());
  }

  // Images of every kind, files that are no image, a link to a file and a
  // link to a folder above.
  void makeCollection() {
    put("coll/a/labelled.d88", buildImage({idSectorDisk(true)}));
    put("coll/a/plain.d88", buildImage({idSectorDisk(false)}));
    put("coll/b/three.d88",
        buildImage({idSectorDisk(true), idSectorDisk(false), idSectorDisk(true)}));
    // Carries two defects, a repeated ID and a missing end, for which the summary is expected to
    // say "notes: 2". Its label must still be found.
    Bytes broken = buildImage({diskWithRepeatedId()});
    broken.resize(broken.size() - 100);
    put("coll/b/c/broken.d88", broken);
    putText("coll/notes.txt", "what is on the disks\n");
    // At 1000 bytes this file is not ruled out by its size, as the 21 bytes of notes.txt are; the
    // value put at byte 26 is the reason the summary gives.
    Bytes program(1000, 0);
    const std::string programHead = "MZ\x90\x00\x03\x00\x00\x00\x04\x00";
    std::copy(programHead.begin(), programHead.end(), program.begin());
    program[26] = 0x08;
    put("coll/b/unknown.bin", program);
    put("coll/z-last.d88", buildImage({idSectorDisk(false)}));
    // Link targets are resolved from the folder that holds the link, so "up" leads back to coll/b.
    // A walk that entered it would list the files there again, which the expected output does not
    // allow.
    links = makeSymlink("../z-last.d88", dir.file("coll/a/link.d88")) &&
            makeSymlink("..", dir.file("coll/b/c/up"));
  }

  ScratchDir dir;
  // Whether both links could be made; the expected number of images depends on it.
  bool links = false;
};

TEST_F(CollectionTest, TheSummaryOfNestedFolders) {
  makeCollection();
  const std::string linked =
      links ? joined("coll/a/link.d88: 1 disk, label: none, notes: 0\n") : "";
  const std::string images = joined("coll/a/labelled.d88: 1 disk, label: disk 0, notes: 0\n") +
                             linked +
                             joined(
                                 "coll/a/plain.d88: 1 disk, label: none, notes: 0\n"
                                 "coll/b/c/broken.d88: 1 disk, label: disk 0, notes: 2\n"
                                 "coll/b/three.d88: 3 disks, label: disks 0, 2, notes: 0\n");
  // The label count is of images, not disks: labelled.d88, broken.d88 and three.d88 make 3, though
  // three.d88 has two labelled disks. The link adds an image but no label, since z-last.d88 has
  // none.
  const std::string totals = links ? "6 images read, 3 with the label, 2 files skipped, 0 errors\n"
                                   : "5 images read, 3 with the label, 2 files skipped, 0 errors\n";
  const RunResult summary = run({"-r", "--summary", "coll"});
  EXPECT_EQ(summary.status, 0);
  EXPECT_EQ(summary.err, "");
  EXPECT_EQ(summary.out,
            images + joined("coll/z-last.d88: 1 disk, label: none, notes: 0\n") + totals);

  // --all adds lines only for the two skipped files, each at its place in the order; the totals
  // stay the same.
  const RunResult all = run({"--recursive", "--summary", "--all", "coll"});
  EXPECT_EQ(all.out, images +
                         joined("coll/b/unknown.bin: skipped, not a D88 image: byte 26 is 0x08, "
                                "no write-protection value\n"
                                "coll/notes.txt: skipped, not a D88 image: 21 bytes, fewer than "
                                "a disk header\n"
                                "coll/z-last.d88: 1 disk, label: none, notes: 0\n") +
                         totals);
}

TEST_F(CollectionTest, JsonLinesCarryTheFactsOfTheFullReports) {
  makeCollection();
  const RunResult lines = run({"-r", "--summary", "--json", "--all", "coll"});
  EXPECT_EQ(lines.status, 0);
  int images = 0;
  int skipped = 0;
  nlohmann::json totals;
  for (const std::string& line : linesOf(lines.out)) {
    SCOPED_TRACE(line);
    const nlohmann::json summary = nlohmann::json::parse(line);
    // The totals object has no "file" member, so it must be set aside before the code below asks
    // for one.
    if (summary.contains("totals")) {
      totals = summary["totals"];
      continue;
    }
    if (summary.contains("skipped")) {
      ++skipped;
      continue;
    }
    ++images;
    const RunResult full = run({"--json", summary["file"]});
    const nlohmann::json report = nlohmann::json::parse(full.out);
    EXPECT_EQ(summary["file_encoding"], report["file_encoding"]);
    EXPECT_EQ(summary["size"], report["size"]);
    EXPECT_EQ(summary["disk_count"], report["disk_count"]);
    // The summary's facts are worked out again from the disks of the full report: the indexes of
    // the labelled ones in order, and the sum of the notes of all disks.
    std::vector<int> labelled;
    std::size_t notes = 0;
    for (const auto& disk : report["disks"]) {
      if (disk["labelled"].get<bool>()) labelled.push_back(disk["index"]);
      notes += disk["notes"].size();
    }
    EXPECT_EQ(summary["labelled_disks"].get<std::vector<int>>(), labelled);
    EXPECT_EQ(summary["note_count"], notes);
  }
  // Compared with the lines counted, not with a fixed number, because the images are 6 with links
  // and 5 without.
  EXPECT_EQ(totals["images"], images);
  EXPECT_EQ(totals["labelled"], 3);
  EXPECT_EQ(totals["skipped"], skipped);
  EXPECT_EQ(skipped, 2);
  EXPECT_EQ(totals["errors"], 0);
}

TEST_F(CollectionTest, TheOrderIsThatOfThePathsWhateverTheThreads) {
  // Names whose byte order differs from the order of whole paths
  // ("a-b" < "a/..." < "a0"), and more files than the threads' window.
  std::vector<std::string> expected;
  for (const char* folder : {"a", "a-b", "a/deep/er", "a0", "b"}) {
    for (int i = 0; i < 40; ++i) {
      const std::string name = std::string("coll/") + folder + "/" + std::to_string(i) + ".d88";
      // Labels every third image, so that neighbouring lines differ in more than their path and a
      // summary printed under another file's name would show.
      put(name, buildImage({idSectorDisk(i % 3 == 0)}));
      expected.push_back(joined(name));
    }
  }
  const auto byFolders = [](const std::string& a, const std::string& b) {
    // Component by component: a folder's files stand where its name sorts.
    std::string x = a;
    std::string y = b;
    // The separator becomes a byte lower than any character in these names. Compared as they
    // stand, "a-b/0.d88" would come before "a/0.d88", since '-' is below '/'; after the change
    // folder a comes first, then a-b, then a0.
    std::replace(x.begin(), x.end(), kSeparator[0], '\x01');
    std::replace(y.begin(), y.end(), kSeparator[0], '\x01');
    return x < y;
  };
  std::sort(expected.begin(), expected.end(), byFolders);
  // One job takes summarizeInline, with no ring and no workers, so its output is an independent
  // measure for the threaded runs below.
  const RunResult one = run({"-r", "--summary", "-j", "1", "coll"});
  EXPECT_EQ(one.status, 0);
  std::vector<std::string> paths;
  // The path ends at the first colon. The totals line has none and is kept whole, to be dropped
  // next.
  for (const std::string& line : linesOf(one.out)) paths.push_back(line.substr(0, line.find(':')));
  paths.pop_back();  // the totals
  EXPECT_EQ(paths, expected);
  // There are 5 * 40 = 200 files. The ring has 64 slots a thread, so -j2 gives 128 and --jobs=3
  // gives 192: both must reuse slots that were already printed, while -j8 has room for all files
  // at once.
  for (const char* jobs : {"-j8", "--jobs=3", "-j2"}) {
    SCOPED_TRACE(jobs);
    EXPECT_EQ(run({"-r", "--summary", jobs, "coll"}).out, one.out);
    EXPECT_EQ(run({"-r", "--summary", "--json", jobs, "coll"}).out,
              run({"-r", "--summary", "--json", "-j", "1", "coll"}).out);
  }
}

TEST_F(CollectionTest, SeveralFullReportsFollowOneAnother) {
  makeCollection();
  const std::string first = run({"coll/a/labelled.d88"}).out;
  const std::string second = run({"coll/b/three.d88"}).out;
  const RunResult both = run({"coll/a/labelled.d88", "missing.d88", "coll/b/three.d88"});
  EXPECT_EQ(both.status, 1);
  // The missing file leaves no trace on standard output, and the report after it is still written;
  // only the status and standard error tell of it.
  EXPECT_EQ(both.out, first + second);
  EXPECT_EQ(both.err, "d88info: cannot open missing.d88: " + fileErrorText(ENOENT) + "\n");

  // Under -r the files that are no image are left out; the rest in order.
  std::string expected;
  for (const char* image : {"coll/b/c/broken.d88", "coll/b/three.d88"}) {
    expected += run({"--json", joined(image)}).out;
  }
  const RunResult folder = run({"-r", "--json", "coll/b"});
  // Notes on an image are not a failure: broken.d88 is among the reports, yet the status is 0. Nor
  // is unknown.bin, which was found in a folder and not named, so it is passed over silently.
  EXPECT_EQ(folder.status, 0);
  EXPECT_EQ(folder.out, expected);
  EXPECT_EQ(folder.err, "");
}

TEST_F(CollectionTest, WhatCannotBeReadIsALineAndTheScanGoesOn) {
  makeCollection();
  const RunResult result = run({"--summary", "-r", "-j", "4", "missing.d88", "coll/a", "coll"});
  EXPECT_EQ(result.status, 1);
  const std::vector<std::string> lines = linesOf(result.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "missing.d88: error: cannot open: " + fileErrorText(ENOENT));
  // coll/a twice: as a PATH and inside coll.
  EXPECT_EQ(lines.back().substr(lines.back().find(", ")),
            ", 4 with the label, 2 files skipped, 1 error");
  // A folder named without -r cannot be opened as an image.
  EXPECT_EQ(run({"--summary", "coll"}).out,
            "coll: error: cannot open: " + fileErrorText(EISDIR) +
                "\n"
                "0 images read, 0 with the label, 0 files skipped, 1 error\n");
}

TEST_F(CollectionTest, AReadErrorEndsOnlyThatImage) {
  put("coll/big.d88", buildImage({standardDisk(true)}));
  put("coll/small.d88", buildImage({idSectorDisk(true)}));
  for (const char* jobs : {"-j1", "-j4"}) {
    SCOPED_TRACE(jobs);
    const RunResult result = runEntry(
        [](int argc, char** argv) {
          return runD88Info(argc, argv, [](const char* path, SourceOpening& opening) {
            // The fault is set at offset 4096, which the reading of big.d88 reaches and that of
            // small.d88 does not, so one source serves for both outcomes.
            return withFault(openPathSource(path, opening), 4096, INT64_MAX, EIO);
          });
        },
        {"d88info", "-r", "--summary", jobs, "coll"}, dir.path());
    EXPECT_EQ(result.status, 1);
    // The error line comes first even if another thread finishes small.d88 earlier, and the failed
    // image counts as an error, not as an image read.
    EXPECT_EQ(result.out, joined("coll/big.d88") + ": error: read error: " + fileErrorText(EIO) +
                              "\n" + joined("coll/small.d88: 1 disk, label: disk 0, notes: 0\n") +
                              "1 image read, 1 with the label, 0 files skipped, 1 error\n");
  }
}

TEST_F(CollectionTest, AnInterruptWritesWhatIsDoneAndEndsWith130) {
  if (!kRunSetupSupported) GTEST_SKIP() << "needs a run stopped by a signal";
  put("coll/a.d88", buildImage({idSectorDisk(true)}));
  put("coll/b.d88", buildImage({idSectorDisk(false)}));
  const std::string fifo = dir.file("wait.d88");
  if (!makeFifo(fifo)) GTEST_SKIP() << "no FIFOs here";
  const std::string done =
      "coll/a.d88: 1 disk, label: disk 0, notes: 0\n"
      "1 image read, 1 with the label, 0 files skipped, 0 errors\n";
  const std::string none = "0 images read, 0 with the label, 0 files skipped, 0 errors\n";
  // A thread waits on the FIFO for bytes that never come; the interrupt
  // reaches the thread that prints once the FIFO has its reader.
  struct Case {
    std::vector<std::string> paths;
    bool firstDone;  // coll/a.d88 comes before the FIFO and may be done
  } cases[] = {
      {{"wait.d88", "coll/a.d88", "coll/b.d88"}, false},
      {{"coll/a.d88", "wait.d88", "coll/b.d88"}, true},
  };
  constexpr int kInterrupt = 2;  // SIGINT
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paths[0]);
    // The writer stays open until the run is over: with no writer left, the read would meet end of
    // file and wait.d88 could be finished instead of holding its thread.
    int writer = -1;
    const auto readerWaits = [&] {
      writer = openFifoWriter(fifo);
      return writer >= 0;
    };
    // With four threads one can hang on the FIFO while the printing thread stays free to notice
    // the interrupt. Three files are too few for longer runs, as 3 / (2 * 4) is 0 and is raised to
    // 1, so coll/a.d88 is not held back in one run with the FIFO.
    std::vector<std::string> argv = {"d88info", "--summary", "-j4"};
    argv.insert(argv.end(), c.paths.begin(), c.paths.end());
    const RunResult result =
        runAndSignal(D88INFO_BINARY, argv, dir.path(), {}, readerWaits, kInterrupt);
    closeFifoWriter(writer);
    // 130 is 128 plus the signal number 2, the usual shell convention.
    EXPECT_EQ(result.status, 130);
    EXPECT_EQ(result.err, "");
    // Only what is done in order is written: nothing past the FIFO.
    if (c.firstDone) {
      // Both outcomes are right, because the signal may arrive before another thread has finished
      // coll/a.d88.
      EXPECT_TRUE(result.out == done || result.out == none) << result.out;
    } else {
      EXPECT_EQ(result.out, none);
    }
  }
}

TEST_F(CollectionTest, TheProgressLineIsOnATerminalOnly) {
  makeCollection();
  const RunResult piped = run({"-r", "--summary", "coll"});
  EXPECT_EQ(piped.err, "");
  if (whyNoTerminal() != nullptr) GTEST_SKIP() << whyNoTerminal();
  for (const char* jobs : {"-j1", "-j4"}) {
    SCOPED_TRACE(jobs);
    const RunResult shown = runOnTerminal(
        D88INFO_BINARY, {"d88info", "-r", "--summary", jobs, "coll"}, dir.path(), {"LANG=C"});
    EXPECT_EQ(shown.status, 0);
    // The first update comes before anything is printed, with one file found and none done,
    // whether the summaries are read inline or by threads.
    EXPECT_NE(shown.out.find("\rd88info: 0 of 1 files, 0 with the label, in coll/a"),
              std::string::npos);
    // Once overwritten text is dropped, the terminal must show just what the pipe received; a
    // progress line not cleared before a summary or the totals would leave remains here.
    EXPECT_EQ(shownOnTerminal(shown.out), piped.out);
  }
}

}  // namespace
