// d88cut's options end to end: an output folder, a folder per disk, the
// choice of disks, listing, keeping old files, quiet runs, the notice when
// nothing carries the label, and what stays an image path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "builder/d88_builder.h"
#include "testing/cut_files.h"
#include "testing/cut_run_test.h"
#include "testing/refusals.h"
#include "testing/test_support.h"

namespace fs = std::filesystem;

namespace {

// What follows the message about an unknown option; the name in it is the one the run was invoked
// by.
const char kUsage[] = "Usage: d88cut [d88file]\nTry 'd88cut --help' for the options.\n";

using DailyUseTest = CutRunTest;

TEST_F(DailyUseTest, DirectoryWritesIntoTheFolderMakingItIfMissing) {
  writeImage({standardDisk(true)});
  // One folder stands beforehand and "out" does not, so both the use of a folder and its making
  // are covered. The third case shows that a closing slash is not doubled in the printed paths.
  ASSERT_TRUE(fs::create_directory(work + "/there"));
  struct Case {
    std::vector<std::string> options;
    std::string folder;
  } cases[] = {
      {{"-C", "out"}, "out"},
      {{"--directory=there"}, "there"},
      {{"--directory", "there/"}, "there"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[0]);
    std::vector<std::string> args = c.options;
    args.push_back(image);
    const RunResult result = run(args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, cutOutput(c.folder + kSeparator));
    EXPECT_EQ(result.err, "");
    ASSERT_EQ(listDir(work + "/" + c.folder), allNames());
    EXPECT_EQ(output(c.folder + "/MB014"), fileContents("MB014"));
  }
  // Nothing was written beside the two folders.
  EXPECT_EQ(listDir(work), (std::vector<std::string>{"out", "there"}));
}

TEST_F(DailyUseTest, AFolderThatCannotBeMadeIsNamedAndNothingIsWritten) {
  writeImage({standardDisk(true)});
  ASSERT_TRUE(writeBytes(work + "/file", {'x'}));
  struct Case {
    // The last folder of the path is made but not its parents, so "no/out" fails while "no" is
    // missing. The other two meet a file, once as the folder itself and once on the way to it.
    std::string folder, err;
  } cases[] = {
      {"no/out",
       "d88cut: cannot write into no/out: " + failureReason(PathFailure::kMissingParent) + "\n"},
      {"file",
       "d88cut: cannot write into file: " + failureReason(PathFailure::kFileAsFolder) + "\n"},
      {"file/out",
       "d88cut: cannot write into file/out: " + failureReason(PathFailure::kPastAFile) + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const RunResult result = run({"-C", c.folder, image});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
    // The missing parent "no" was not left behind either.
    EXPECT_EQ(listDir(work), std::vector<std::string>{"file"});
  }
}

// Windows takes a "\\?\" path as it is, '/' being no separator there.
TEST_F(DailyUseTest, AnExtendedLengthFolderTakesTheFiles) {
  if (kSeparator[0] != '\\') GTEST_SKIP() << "\\\\?\\ paths are Windows'";
  writeImage({standardDisk(true)});
  // The prefix has to be followed by backslashes alone, which is why the path goes through joined
  // first.
  const std::string folder = "\\\\?\\" + joined(work + "/deep");
  const RunResult result = run({"-C", folder, "--per-disk", image});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, cutOutput(folder + "\\disk-00\\"));
  // Looked up by its ordinary path, to show that the prefixed one led to the same folder.
  EXPECT_EQ(listDir(work + "/deep/disk-00"), allNames());
}

TEST_F(DailyUseTest, PerDiskKeepsTheFilesOfTwoLabelledDisksApart) {
  DiskSpec second = standardDisk(true);
  // Sectors count from R 1, so index 4 is R 5. As it is the first sector of BIOS, its byte 100 is
  // also byte 100 of the file, which is how the two disks' files are told apart below.
  second.tracks[0][4].data[100] = 0x5A;  // BIOS starts at R 5
  writeImage({standardDisk(true), standardDisk(false), second});
  const RunResult result = run({"-C", "out", "--per-disk", image});
  EXPECT_EQ(result.status, 0);
  // The number in a folder's name is the disk's place in the image, counted from 0. The unlabelled
  // disk 1 gives no folder, and the third disk still goes into disk-02.
  EXPECT_EQ(result.out, cutOutput(joined("out/disk-00/")) + cutOutput(joined("out/disk-02/")));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(listDir(work + "/out"), (std::vector<std::string>{"disk-00", "disk-02"}));
  EXPECT_EQ(listDir(work + "/out/disk-00"), allNames());
  EXPECT_EQ(listDir(work + "/out/disk-02"), allNames());
  std::string bios = fileContents("BIOS");
  EXPECT_EQ(output("out/disk-00/BIOS"), bios);
  bios[100] = 0x5A;
  EXPECT_EQ(output("out/disk-02/BIOS"), bios);

  // Without -C, the folders go into the working folder.
  const RunResult here = run({"--per-disk", "--disk=2", image});
  EXPECT_EQ(here.out, cutOutput(joined("disk-02/")));
  EXPECT_EQ(output("disk-02/BIOS"), bios);
}

TEST_F(DailyUseTest, ADiskFolderThatCannotBeMadeFailsThatDiskOnly) {
  writeImage({standardDisk(true), standardDisk(true)});
  // A file stands where the first disk's folder would have to be made.
  ASSERT_TRUE(writeBytes(work + "/disk-00", {'x'}));
  const RunResult result = run({"--per-disk", image});
  EXPECT_EQ(result.status, 1);
  // The first disk is recognised before its folder is tried, so its recognition line appears
  // without progress lines after it.
  EXPECT_EQ(result.out, std::string(kRecognised) + cutOutput(joined("disk-01/")));
  EXPECT_EQ(result.err, "d88cut: cannot write into disk-00: " +
                            failureReason(PathFailure::kFileAsFolder) + "\n");
  EXPECT_EQ(listDir(work + "/disk-01"), allNames());
}

TEST_F(DailyUseTest, DiskChoosesWhichDisksAreLookedAtAndTheModeStillDecides) {
  writeImage({idSectorDisk(true), idSectorDisk(false), idSectorDisk(true)});
  // With --disk the notice speaks of the chosen disks, since others in the image may well carry
  // the label.
  const std::string noLabel = "d88cut: no chosen disk of " + image +
                              " carries the label \"RIV3 A-DISK\" (d88info " + image +
                              " shows why)\n";
  struct Case {
    std::vector<std::string> args;
    // --disk narrows the disks first and the mode then picks among them: disk 1 has no label and
    // gives 0 lines by itself but 1 with mode 1. Repeated options add up, "1,1" takes the disk
    // once, and mode 2 gives neither lines nor a notice.
    int recognised;
    std::string err;
  } cases[] = {
      {{"--disk=0,2", image}, 2, ""},        {{"--disk=2", "--disk", "0", image}, 2, ""},
      {{"--disk=1", image}, 0, noLabel},     {{"--disk=1", image, "1"}, 1, ""},
      {{"--disk=0", image, "2"}, 0, ""},     {{"--disk=1,1", image, "1"}, 1, ""},
      {{"--disk=0,1,2", image, "1"}, 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    const RunResult result = run(c.args);
    EXPECT_EQ(result.status, 0);
    std::string expected;
    for (int i = 0; i < c.recognised; ++i) expected += kRecognised;
    EXPECT_EQ(result.out, expected);
    EXPECT_EQ(result.err, c.err);
  }
}

TEST_F(DailyUseTest, ADiskTheImageLacksIsNamedWithTheCountAndNothingIsWritten) {
  writeImage({standardDisk(true), standardDisk(true)});
  // Disk 0 exists and is labelled, yet the missing disk 2 stops the run before disk 0 is cut or
  // the folder "out" is made.
  const RunResult result = run({"-C", "out", "--disk=0,2", image});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "d88cut: no disk 2 in " + image + ", which holds 2 disks\n");
  EXPECT_TRUE(listDir(work).empty());

  // Disks count from 0, so an image of one disk has no disk 1. The message then says "disk" and
  // not "disks".
  writeImage({standardDisk(true)});
  EXPECT_EQ(run({"--disk=1", image}).err,
            "d88cut: no disk 1 in " + image + ", which holds 1 disk\n");
}

TEST_F(DailyUseTest, ListWritesNothingAndShowsShortAndAbsentRuns) {
  DiskSpec disk = standardDisk(true);
  disk.tracks[78].clear();                              // OPMDRV absent
  // MA001 starts at R 15 and needs 2816 / 256 = 11 sectors. With R 17 gone only R 15 and R 16 are
  // read before the gap, which makes the 512 bytes expected below.
  disk.tracks[69].erase(disk.tracks[69].begin() + 16);  // no R 17: MA001 short
  // The unlabelled disk comes first, so the listed one is disk 1 and its folder disk-01.
  writeImage({standardDisk(false), disk});
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"-l"}, {"--list", "-C", "out", "--per-disk"}}) {
    SCOPED_TRACE(options[0]);
    // Only the second set of options names a folder, and the listing then puts it before each
    // name.
    const std::string folder = options.size() > 1 ? joined("out/disk-01/") : "";
    std::vector<std::string> args = options;
    args.push_back(image);
    const RunResult result = run(args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    // Not even the folders of -C and --per-disk are made.
    EXPECT_TRUE(listDir(work).empty());
    EXPECT_EQ(result.out.rfind(std::string(kRecognised) + folder +
                                   "BIOS: 1280 bytes from track 0 (C 0 H 0 R 5)\n" + folder +
                                   "OPMDRV: 2560 bytes from track 78 (C 39 H 0 R 8), absent\n" +
                                   folder + "PSGDRV: 2304 bytes from track 65 (C 32 H 1 R 8)\n",
                               0),
              0u)
        << result.out;
    EXPECT_NE(result.out.find("\n" + folder +
                              "MA001: 2816 bytes from track 69 (C 34 H 1 R 15), short: 512 of "
                              "2816 bytes\n"),
              std::string::npos);
    EXPECT_NE(result.out.find("\n" + folder + "MB014: 256 bytes from track 69 (C 34 H 1 R 6)\n"),
              std::string::npos);
    // The recognition line and 33 lines of files: a short or absent file keeps its line.
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 34);
  }
}

TEST_F(DailyUseTest, KeepOldFilesLeavesWhatStandsUnderANameAndExitsOne) {
  writeImage({standardDisk(true)});
  for (const char* option : {"-k", "--keep-old-files"}) {
    SCOPED_TRACE(option);
    // Each spelling gets a folder of its own; in a shared one the second run would find the files
    // the first had written.
    const std::string folder = option + 1;  // "k", "-keep-old-files"
    ASSERT_TRUE(fs::create_directory(work + "/" + folder));
    ASSERT_TRUE(writeBytes(work + "/" + folder + "/BIOS", {'o', 'l', 'd'}));
    // A link to nowhere stands too, where the platform makes links.
    const bool link = makeSymlink("nowhere", work + "/" + folder + "/MB014");
    const RunResult result = run({option, "-C", folder, image});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(
        result.err,
        "d88cut: not writing " + folder + kSeparator + "BIOS: it already exists\n" +
            (link ? "d88cut: not writing " + folder + kSeparator + "MB014: it already exists\n"
                  : std::string()));
    // A file that is kept gets no progress line.
    EXPECT_EQ(result.out.find("BIOS"), std::string::npos);
    EXPECT_EQ(output(folder + "/BIOS"), "old");
    if (link) {
      // Still the same link, neither replaced by a file nor written through.
      EXPECT_EQ(fs::read_symlink(work + "/" + folder + "/MB014"), "nowhere");
    }
    EXPECT_EQ(output(folder + "/MB013"), fileContents("MB013"));
    // MB014 is in the list either way, as the link or as the file cut where no link could be made.
    EXPECT_EQ(listDir(work + "/" + folder), allNames());
  }
}

TEST_F(DailyUseTest, QuietDropsTheRecognitionAndProgressLinesButNotTheWarnings) {
  DiskSpec disk = standardDisk(true);
  // Without R 17 the file MA001 is short, which gives a warning that the quiet run has to let
  // through.
  disk.tracks[69].erase(disk.tracks[69].begin() + 16);
  writeImage({disk});
  for (const char* option : {"-q", "--quiet"}) {
    SCOPED_TRACE(option);
    const RunResult result = run({option, image});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "d88cut: warning: MA001: read 512 of 2816 bytes; the file is short\n");
    // The short file is written all the same.
    EXPECT_EQ(listDir(work), allNames());
  }
}

TEST_F(DailyUseTest, NoLabelledDiskGivesTheNoticeOnStandardError) {
  writeImage({idSectorDisk(false), idSectorDisk(false)});
  const RunResult result = run({image});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "d88cut: no disk of " + image +
                            " carries the label \"RIV3 A-DISK\" (d88info " + image +
                            " shows why)\n");
  // The modes that do not select by label say nothing.
  for (const char* mode : {"1", "2"}) {
    // Mode 1 takes each disk and mode 2 none, whatever the label says.
    SCOPED_TRACE(mode);
    EXPECT_EQ(run({image, mode}).err, "");
  }
}

TEST_F(DailyUseTest, AnUnknownLongOptionIsAnErrorAndASingleDashNameAnImage) {
  writeImage({standardDisk(true)});
  const RunResult unknown = run({"--lisst", image});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(unknown.err, std::string("d88cut: unknown option --lisst\n") + kUsage);
  // The image given was a good one, but the unknown option ended the run before it was cut.
  EXPECT_TRUE(listDir(work).empty());

  // Moved into the working folder, so that it can be named without a folder and the argument
  // itself begins with the dash.
  ASSERT_EQ(std::rename(image.c_str(), (work + "/-game.d88").c_str()), 0);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-game.d88"}, {"--", "-game.d88"}}) {
    SCOPED_TRACE(args[0]);
    const RunResult result = run(args);
    EXPECT_EQ(result.status, 0);
    // The second run replaces what the first wrote and prints the same lines.
    EXPECT_EQ(result.out, cutOutput());
    EXPECT_EQ(result.err, "");
  }
}

TEST_F(DailyUseTest, ListFailsAndMarksWhatTheRunWouldMeet) {
  DiskSpec flagged = standardDisk(true);
  // Index 14 is R 15, and track 70 is C 35 H 0, as 70 = 2 * 35 + 0. MA003 takes 1280 / 256 = 5
  // sectors from R 13, so the flagged one is its third.
  flagged.tracks[70][14].status = kStatusDataCrcError;  // R 15, in MA003
  const std::string folderFailure = "d88cut: cannot write into ";
  struct Case {
    const char* label;
    std::vector<std::string> args;
    // The status is expected of the listing and of the run alike. A folder that cannot be used is
    // an error message in both, whereas trouble with a single file is a message in the run but
    // only a remark on the file's line in the listing, so listErr is empty there.
    int status;
    std::string err;      // of the run
    std::string listErr;  // of the listing
    std::string mark;     // a line of the listing; "" for none
  } cases[] = {
      {"a folder past a file",
       {"-C", "file/x", "g.d88"},
       1,
       folderFailure + "file/x: " + failureReason(PathFailure::kPastAFile) + "\n",
       folderFailure + "file/x: " + failureReason(PathFailure::kPastAFile) + "\n",
       ""},
      {"a folder whose parent is missing",
       {"-C", "no/x", "g.d88"},
       1,
       folderFailure + "no/x: " + failureReason(PathFailure::kMissingParent) + "\n",
       folderFailure + "no/x: " + failureReason(PathFailure::kMissingParent) + "\n",
       ""},
      {"a folder to be made",
       {"-q", "-C", "new", "--per-disk", "g.d88"},
       0,
       "",
       "",
       joined("new/disk-00/") + "BIOS: 1280 bytes from track 0 (C 0 H 0 R 5)\n"},
      {"a file -k keeps",
       {"-k", "-q", "g.d88"},
       1,
       "d88cut: not writing BIOS: it already exists\n"
       "d88cut: not writing PSGDRV: it already exists\n",
       "",
       "BIOS: 1280 bytes from track 0 (C 0 H 0 R 5), not written: it already exists\n"},
      {"the image itself",
       {"-q", "PSGDRV"},
       1,
       "d88cut: not writing PSGDRV: it is the image being read\n",
       "",
       "PSGDRV: 2304 bytes from track 65 (C 32 H 1 R 8), not written: it is the image being "
       "read\n"},
      {"a flagged sector",
       {"-q", "-C", "f", "flagged.d88"},
       0,
       std::string("d88cut: warning: f") + kSeparator +
           "MA003: read from C 35 H 0 R 15, status 0xB0 (data CRC error)\n",
       "",
       std::string("f") + kSeparator +
           "MA003: 1280 bytes from track 70 (C 35 H 0 R 13), flagged C 35 H 0 R 15\n"},
  };
  // What the setup below puts into the working folder. PSGDRV is itself an image, so it serves
  // both as a file that -k keeps and as an image that its own output would replace.
  const std::vector<std::string> before = {"BIOS", "PSGDRV", "file", "flagged.d88", "g.d88"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    for (const bool list : {true, false}) {
      SCOPED_TRACE(list ? "listing" : "cutting");
      // The run before this one may have cut files into the folder, and they would change what -k
      // and the listing find.
      fs::remove_all(work);
      ASSERT_TRUE(makeDir(work));
      ASSERT_TRUE(writeBytes(work + "/g.d88", buildImage({standardDisk(true)})));
      ASSERT_TRUE(writeBytes(work + "/PSGDRV", buildImage({standardDisk(true)})));
      ASSERT_TRUE(writeBytes(work + "/flagged.d88", buildImage({flagged})));
      ASSERT_TRUE(writeBytes(work + "/BIOS", {'o', 'l', 'd'}));
      ASSERT_TRUE(writeBytes(work + "/file", {'x'}));
      std::vector<std::string> args = c.args;
      // Put in front because an option has to come before the image path.
      if (list) args.insert(args.begin(), "-l");
      const RunResult result = run(args);
      EXPECT_EQ(result.status, c.status);
      EXPECT_EQ(result.err, list ? c.listErr : c.err);
      // A cutting run does write files, so the checks below hold for a listing only.
      if (!list) continue;
      EXPECT_EQ(listDir(work), before);
      // The cases without a mark fail at the folder, before there is a file to list.
      if (!c.mark.empty()) {
        EXPECT_NE(result.out.find(c.mark), std::string::npos) << result.out;
      }
    }
  }
}

}  // namespace

// Clears the immutable flag it set when it goes, so that the scratch
// folder can be removed whatever the test found.
class ImmutableFlag {
 public:
  explicit ImmutableFlag(std::string path) : path_(std::move(path)) {
    // An empty answer means that the flag was set; otherwise it is the reason, which the test
    // prints when it leaves the case out.
    why_ = setImmutable(path_, true);
  }
  ~ImmutableFlag() {
    // A flag that could not be set is not touched again.
    if (why_.empty()) setImmutable(path_, false);
  }
  // A copy would clear the flag while the first object still counts on it. The test builds the
  // object in place with emplace, so it needs neither copy nor move.
  ImmutableFlag(const ImmutableFlag&) = delete;
  ImmutableFlag& operator=(const ImmutableFlag&) = delete;
  // "" when it is set; otherwise why not.
  const std::string& why() const { return why_; }

 private:
  std::string path_;
  std::string why_;
};

TEST_F(DailyUseTest, ListingForeseesEveryFileTheRunRefuses) {
  // Two processed disks into one folder: the second's names are the first's.
  writeImage({standardDisk(true), standardDisk(true)});
  // The same names in two forms: joined by commas for a folder that takes nothing, and as one
  // message per file for -k.
  std::string namesLine;
  std::string keptLines;
  for (const ExpectedFile& f : kFiles) {
    namesLine += (namesLine.empty() ? "" : ", ") + std::string(f.name);
    keptLines += "d88cut: not writing out/" + std::string(f.name) + ": it already exists\n";
  }
  const std::string notPermitted = std::strerror(EPERM);
  // Expected twice below, because each of the two disks meets the folder under that name.
  const std::string isFolder =
      "d88cut: cannot write out/OPMDRV: " + failureReason(PathFailure::kFolderAsFile) + "\n";
  enum class Setup { kReadOnlyFolder, kFolderUnderName, kKept, kImmutableFile, kImmutableFolder };
  struct Case {
    const char* label;
    Setup setup;
    // A folder that takes nothing is reported once for both disks, with each name once. With -k
    // the first disk is refused BIOS alone, then the second is refused each name, BIOS again among
    // them. The immutable BIOS is refused once per disk.
    std::string err;  // of the run
  } cases[] = {
      {"a read-only folder, for an ordinary user", Setup::kReadOnlyFolder,
       "d88cut: cannot write into out: " + std::string(std::strerror(EACCES)) +
           "\nd88cut: not written into out: " + namesLine + "\n"},
      {"a folder under an output name", Setup::kFolderUnderName, isFolder + isFolder},
      {"-k, the second disk's names written by the first", Setup::kKept,
       "d88cut: not writing out/BIOS: it already exists\n" + keptLines},
      {"an immutable file", Setup::kImmutableFile,
       "d88cut: cannot write out/BIOS: " + notPermitted +
           "\nd88cut: cannot write out/BIOS: " + notPermitted + "\n"},
      {"an immutable folder", Setup::kImmutableFolder,
       "d88cut: cannot write into out: " + notPermitted +
           "\nd88cut: not written into out: " + namesLine + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const bool readOnly = c.setup == Setup::kReadOnlyFolder;
    if (!kRunSetupSupported && (readOnly || c.setup == Setup::kImmutableFolder)) {
      // Printed and passed over with continue, since GTEST_SKIP would end the whole test and leave
      // out the later cases.
      std::printf("[  SKIPPED ] %s: Windows lets a user write into a read-only folder\n", c.label);
      continue;
    }
    // Each case starts from an empty folder with only the old BIOS in it.
    fs::remove_all(work);
    ASSERT_TRUE(makeDir(work));
    ASSERT_TRUE(makeDir(work + "/out"));
    ASSERT_TRUE(writeBytes(work + "/out/BIOS", {'o', 'l', 'd'}));
    if (c.setup == Setup::kFolderUnderName) {
      ASSERT_TRUE(makeDir(work + "/out/OPMDRV"));
    }
    // Unless the read-only case changes it, the run is made as the user of the test.
    RunSetup setup;
    if (readOnly) {
      // Root may write anywhere: the run is an ordinary user's (nobody).
      if (mayRunAsAnotherUser()) setup.runAsUser = 65534;
      // A run as another user has to get through the scratch folder, so others may read and search
      // it but not write.
      fs::permissions(dir.path(),
                      fs::perms::all & ~fs::perms::group_write & ~fs::perms::others_write);
      // Write permission is taken from the owner too, for a test that is not root and runs as the
      // owner of the folder. This comes after BIOS is in place, as nothing can be added from here
      // on.
      fs::permissions(work + "/out", fs::perms::owner_read | fs::perms::owner_exec |
                                         fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
    }
    // Declared inside the loop so that the flag is cleared when the case ends, by continue as
    // well. The next case's remove_all could not delete an immutable file. It is set only after
    // the folder is filled, which an immutable folder would not allow.
    std::optional<ImmutableFlag> flag;
    if (c.setup == Setup::kImmutableFile) flag.emplace(work + "/out/BIOS");
    if (c.setup == Setup::kImmutableFolder) flag.emplace(work + "/out");
    // Setting the flag may need rights or a file system that are not there; the case is then left
    // out and the others still run.
    if (flag && !flag->why().empty()) {
      std::printf("[  SKIPPED ] %s: %s\n", c.label, flag->why().c_str());
      continue;
    }
    std::vector<std::string> args = {"-q", "-C", "out", image};
    if (c.setup == Setup::kKept) args.insert(args.begin(), "-k");
    std::vector<std::string> listArgs = args;
    listArgs.insert(listArgs.begin(), "-l");
    // The listing goes first, while the folder is as the cut will find it. After a cut it would
    // describe the files just written.
    const RunResult listing = kRunSetupSupported ? runWith(listArgs, setup) : run(listArgs);
    // The listing wrote nothing.
    EXPECT_EQ(listDir(work + "/out"),
              (c.setup == Setup::kFolderUnderName ? std::vector<std::string>{"BIOS", "OPMDRV"}
                                                  : std::vector<std::string>{"BIOS"}));
    const RunResult result = kRunSetupSupported ? runWith(args, setup) : run(args);
    // The listing fails too, as it foresees a refusal in each of these cases.
    EXPECT_EQ(listing.status, 1);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, c.err);
    const FileFates listed = listedFates(listing.out);
    // One side is read from the lines of the listing, the other from the error messages of the
    // run. With -k a name can be both written, by the first disk, and refused, for the second.
    EXPECT_EQ(listed.refused, runFates(result.err).refused);
    // What the listing said would be written is what was, and nothing else.
    std::set<std::string> written;
    for (const std::string& name : listDir(work + "/out")) {
      // Judged by content, because a name alone proves nothing: the old BIOS holds "old" and the
      // OPMDRV of one case is a folder, so neither counts as written.
      if (output("out/" + name) == fileContents(name)) written.insert("out/" + name);
    }
    EXPECT_EQ(written, listed.written);
    // Without write permission on the folder its files could not be removed by the next case or at
    // the end of the test.
    if (readOnly) fs::permissions(work + "/out", fs::perms::owner_all);
  }
}
