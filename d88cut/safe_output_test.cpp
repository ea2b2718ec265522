// How d88cut puts its files under their names, end to end: whatever stands
// under a name is replaced, never written through or opened; a failed write
// or a stop midway leaves the earlier file whole and no partial file; new
// files get the default permissions; the image is never an output; and
// messages carry whole paths.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "builder/d88_builder.h"
#include "testing/cut_files.h"
#include "testing/test_support.h"

namespace {

class SafeOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kRunSetupSupported) GTEST_SKIP() << "needs POSIX process control";
    ASSERT_EQ(mkdir(work.c_str(), 0755), 0);
  }

  void writeImage(const std::vector<DiskSpec>& disks) {
    ASSERT_TRUE(writeBytes(image, buildImage(disks)));
  }
  RunResult run(std::vector<std::string> args, const RunSetup& setup = RunSetup()) {
    args.insert(args.begin(), "d88cut");
    return runProgramWith(D88CUT_BINARY, args, work, {"LANG=C"}, setup);
  }
  std::string output(const std::string& name) const { return readFileText(work + "/" + name); }
  bool isRegularFile(const std::string& name) const {
    struct stat info {};
    return lstat((work + "/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
  }

  ScratchDir dir;
  std::string image = dir.file("image.d88");
  std::string work = dir.file("work");
};

TEST_F(SafeOutputTest, WhatStandsUnderAnOutputNameIsReplacedNeverWrittenThrough) {
  writeImage({standardDisk(true)});
  const std::string target = dir.file("target");
  const auto makeTarget = [&] { return writeBytes(target, {'k', 'e', 'e', 'p'}); };
  struct Case {
    const char* label;
    bool (*make)(const std::string& name, const std::string& target);
  } cases[] = {
      {"symlink to a file",
       [](const std::string& n, const std::string& t) {
         return symlink(t.c_str(), n.c_str()) == 0;
       }},
      {"symlink to nowhere",
       [](const std::string& n, const std::string&) { return symlink("gone", n.c_str()) == 0; }},
      {"symlink to /dev/full",
       [](const std::string& n, const std::string&) {
         return symlink("/dev/full", n.c_str()) == 0;
       }},
      {"hard link",
       [](const std::string& n, const std::string& t) { return link(t.c_str(), n.c_str()) == 0; }},
      // Opening a FIFO for writing would wait for a reader for ever.
      {"FIFO",
       [](const std::string& n, const std::string&) { return mkfifo(n.c_str(), 0644) == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(makeTarget());
    ASSERT_TRUE(c.make(work + "/PSGDRV", target));
    RunSetup setup;
    setup.timeoutSeconds = 20;
    const RunResult result = run({image}, setup);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(isRegularFile("PSGDRV"));
    EXPECT_EQ(output("PSGDRV"), fileContents("PSGDRV"));
    EXPECT_EQ(readFileText(target), "keep");
    EXPECT_EQ(listDir(work), allNames());
    ASSERT_EQ(unlink((work + "/PSGDRV").c_str()), 0);
  }
  // A device node, where the system lets the test make one.
  if (mknod((work + "/BIOS").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0) {  // /dev/full
    const RunResult result = run({image});
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(isRegularFile("BIOS"));
    EXPECT_EQ(output("BIOS"), fileContents("BIOS"));
  }
}

TEST_F(SafeOutputTest, AWriteThatFailsKeepsTheEarlierFileWholeAndLeavesNothingBehind) {
  writeImage({standardDisk(true)});
  ASSERT_TRUE(writeBytes(work + "/OPMDRV", {'o', 'l', 'd'}));
  // Past 2100 bytes a write fails: OPMDRV (2560), PSGDRV (2304), MA001 (2816).
  RunSetup setup;
  setup.fileSizeLimit = 2100;
  const RunResult result = run({image}, setup);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, cutOutput());
  EXPECT_EQ(result.err,
            "d88cut: cannot write OPMDRV: File too large\n"
            "d88cut: cannot write PSGDRV: File too large\n"
            "d88cut: cannot write MA001: File too large\n");
  EXPECT_EQ(output("OPMDRV"), "old");
  std::vector<std::string> expected = allNames();
  for (const char* failed : {"PSGDRV", "MA001"}) {
    expected.erase(std::find(expected.begin(), expected.end(), failed));
  }
  EXPECT_EQ(listDir(work), expected);
  EXPECT_EQ(output("MA000"), fileContents("MA000"));
}

TEST_F(SafeOutputTest, ANewFileGetsTheDefaultPermissionsLessTheUmask) {
  writeImage({standardDisk(true)});
  for (const int mask : {022, 027, 0}) {
    SCOPED_TRACE(mask);
    RunSetup setup;
    setup.umask = mask;
    ASSERT_EQ(run({image}, setup).status, 0);
    struct stat info {};
    ASSERT_EQ(stat((work + "/BIOS").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0666u & ~static_cast<unsigned>(mask));
  }
}

TEST_F(SafeOutputTest, AStopMidwayLeavesNoPartialOrTemporaryFile) {
  writeImage({standardDisk(true)});
  ASSERT_TRUE(writeBytes(work + "/OPMDRV", {'o', 'l', 'd'}));
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    // Each rename waits, so that a temporary file stands for a while.
    const std::vector<std::string> env = {"LANG=C", "LD_PRELOAD=" SLOW_RENAME_LIBRARY,
                                          "D88CUT_TEST_RENAME_DELAY_MS=100",
                                          "ASAN_OPTIONS=verify_asan_link_order=0"};
    bool sawTemporary = false;
    const auto temporaryStands = [&] {
      for (const std::string& name : listDir(work)) {
        if (name.rfind(".OPMDRV.tmp-", 0) == 0) sawTemporary = true;
      }
      return sawTemporary;
    };
    const RunResult result =
        runAndSignal(D88CUT_BINARY, {"d88cut", image}, work, env, temporaryStands, signal);
    ASSERT_TRUE(sawTemporary);
    EXPECT_EQ(result.signal, signal);
    // BIOS was done, OPMDRV was being renamed: the old one stands whole.
    EXPECT_EQ(listDir(work), (std::vector<std::string>{"BIOS", "OPMDRV"}));
    EXPECT_EQ(output("BIOS"), fileContents("BIOS"));
    EXPECT_EQ(output("OPMDRV"), "old");
    ASSERT_EQ(unlink((work + "/BIOS").c_str()), 0);
  }
}

TEST_F(SafeOutputTest, TheImageIsNeverAnOutput) {
  const Bytes bytes = buildImage({standardDisk(true)});
  struct Case {
    const char* label;
    std::vector<std::string> args;
    std::string imageAt;  // in work
    std::string shown;    // the output path of the image
  } cases[] = {
      {"image named like an output", {"PSGDRV"}, "PSGDRV", "PSGDRV"},
      {"with -C", {"-C", "out", "out/MA000"}, "out/MA000", "out/MA000"},
      {"with --per-disk", {"--per-disk", "disk-00/BIOS"}, "disk-00/BIOS", "disk-00/BIOS"},
      {"a hard link under the name", {"../image.d88"}, "MB014", "MB014"},
      {"a symlink under the name", {"../image.d88"}, "OPMDRV", "OPMDRV"},
  };
  ASSERT_TRUE(writeBytes(image, bytes));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string at = work + "/" + c.imageAt;
    const std::size_t slash = c.imageAt.find('/');
    if (slash != std::string::npos) {
      ASSERT_EQ(mkdir((work + "/" + c.imageAt.substr(0, slash)).c_str(), 0755), 0);
    }
    if (std::string(c.label).find("hard") != std::string::npos) {
      ASSERT_EQ(link(image.c_str(), at.c_str()), 0);
    } else if (std::string(c.label).find("symlink") != std::string::npos) {
      ASSERT_EQ(symlink(image.c_str(), at.c_str()), 0);
    } else {
      ASSERT_TRUE(writeBytes(at, bytes));
    }
    const RunResult result = run(c.args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "d88cut: not writing " + c.shown + ": it is the image being read\n");
    EXPECT_EQ(asText(bytes), readFileText(at));
    EXPECT_EQ(result.out.find("... " + c.shown + "\n"), std::string::npos);
    // The other 32 files are still cut.
    const std::string folder = at.substr(0, at.rfind('/'));
    EXPECT_EQ(listDir(folder), allNames());
    EXPECT_EQ(readFileText(folder + "/MB013"), fileContents("MB013"));
    for (const std::string& name : listDir(work)) std::filesystem::remove_all(work + "/" + name);
  }
}

TEST_F(SafeOutputTest, MessagesCarryTheWholePathHoweverLong) {
  writeImage({standardDisk(true)});
  std::string folder = "out";
  for (int i = 0; i < 12; ++i) {
    ASSERT_EQ(mkdir((work + "/" + folder).c_str(), 0755), 0);
    folder += "/" + std::string(100, static_cast<char>('a' + i));
  }
  ASSERT_GT(folder.size(), 1200u);
  ASSERT_EQ(mkdir((work + "/" + folder).c_str(), 0755), 0);
  ASSERT_EQ(mkdir((work + "/" + folder + "/OPMDRV").c_str(), 0755), 0);
  const RunResult result = run({"-C", folder, image});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "d88cut: cannot write " + folder + "/OPMDRV: Is a directory\n");
  EXPECT_NE(result.out.find(progress(folder + "/MB014")), std::string::npos);
}

}  // namespace
