// How d88cut puts its files under their names, end to end: whatever stands
// under a name is replaced, never written through or opened; a failed write
// or a stop midway leaves the earlier file whole and no partial file; new
// files get the default permissions; the image is never an output; and
// messages carry whole paths.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "builder/d88_builder.h"
#include "testing/cut_files.h"
#include "testing/cut_run_test.h"
#include "testing/fifos_and_devices.h"
#include "testing/test_support.h"

namespace fs = std::filesystem;

namespace {

class SafeOutputTest : public CutRunTest {
 protected:
  // symlink_status looks at the entry itself. With status, a link left in place would pass as long
  // as it pointed to a regular file.
  bool isRegularFile(const std::string& name) const {
    return fs::symlink_status(work + "/" + name).type() == fs::file_type::regular;
  }
};

// Each case plants an entry under PSGDRV and cuts over it. The name must then hold a regular file
// with the right bytes, while target still reads "keep", which shows that nothing went through the
// link.
TEST_F(SafeOutputTest, WhatStandsUnderAnOutputNameIsReplacedNeverWrittenThrough) {
  if (!kRunSetupSupported) GTEST_SKIP() << "needs a run with a time limit";
  writeImage({standardDisk(true)});
  const std::string target = dir.file("target");
  struct Case {
    const char* label;
    bool (*make)(const std::string& name, const std::string& target);
  } cases[] = {
      {"symlink to a file",
       [](const std::string& n, const std::string& t) {
         std::error_code e;
         fs::create_symlink(t, n, e);
         return !e;
       }},
      {"symlink to nowhere",
       [](const std::string& n, const std::string&) {
         std::error_code e;
         // The link is relative to its own folder, so writing through it would create work/gone,
         // and the comparison of the folder's listing with allNames() would fail.
         fs::create_symlink("gone", n, e);
         return !e;
       }},
      {"symlink to /dev/full",
       [](const std::string& n, const std::string&) {
         std::error_code e;
         // Writes to /dev/full fail with "no space left", so a run that followed this link would
         // end with an error and not with status 0.
         fs::create_symlink("/dev/full", n, e);
         return !e;
       }},
      {"hard link",
       [](const std::string& n, const std::string& t) {
         std::error_code e;
         fs::create_hard_link(t, n, e);
         return !e;
       }},
      // Opening a FIFO for writing would wait for a reader for ever.
      {"FIFO", [](const std::string& n, const std::string&) { return makeFifo(n); }},
      {"device", [](const std::string& n, const std::string&) { return makeFullDevice(n); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Written anew for each case, so that damage done in one case cannot show up as a failure of
    // the next.
    ASSERT_TRUE(writeBytes(target, {'k', 'e', 'e', 'p'}));
    // Skips this one case with a printed note; GTEST_SKIP would return from the test and drop the
    // remaining cases.
    if (!c.make(work + "/PSGDRV", target)) {
      std::printf("[  SKIPPED ] %s: the system does not let the test make one\n", c.label);
      continue;
    }
    RunSetup setup;
    // Turns a wait on the FIFO into a failed case instead of a test that hangs.
    setup.timeoutSeconds = 20;
    const RunResult result = runWith({image}, setup);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(isRegularFile("PSGDRV"));
    EXPECT_EQ(output("PSGDRV"), fileContents("PSGDRV"));
    EXPECT_EQ(readFileText(target), "keep");
    EXPECT_EQ(listDir(work), allNames());
    // Frees the name for the next case, since creating a link fails where an entry already stands.
    ASSERT_TRUE(fs::remove(work + "/PSGDRV"));
  }
}

TEST_F(SafeOutputTest, AWriteThatFailsKeepsTheEarlierFileWholeAndLeavesNothingBehind) {
  if (!kRunSetupSupported) GTEST_SKIP() << "needs a run with a file size limit";
  writeImage({standardDisk(true)});
  ASSERT_TRUE(writeBytes(work + "/OPMDRV", {'o', 'l', 'd'}));
  // Past 2100 bytes a write fails: OPMDRV (2560), PSGDRV (2304), MA001 (2816).
  RunSetup setup;
  setup.fileSizeLimit = 2100;
  const RunResult result = runWith({image}, setup);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, cutOutput());
  EXPECT_EQ(result.err,
            "d88cut: cannot write OPMDRV: File too large\n"
            "d88cut: cannot write PSGDRV: File too large\n"
            "d88cut: cannot write MA001: File too large\n");
  EXPECT_EQ(output("OPMDRV"), "old");
  std::vector<std::string> expected = allNames();
  // OPMDRV stays in the expected list because its old file survives the failed write. The other
  // two had no earlier file, so their names must be missing, and a leftover temporary file would
  // show up as an extra entry.
  for (const char* failed : {"PSGDRV", "MA001"}) {
    expected.erase(std::find(expected.begin(), expected.end(), failed));
  }
  EXPECT_EQ(listDir(work), expected);
  EXPECT_EQ(output("MA000"), fileContents("MA000"));
}

TEST_F(SafeOutputTest, ANewFileGetsTheDefaultPermissionsLessTheUmask) {
  if (!kRunSetupSupported) GTEST_SKIP() << "needs a run with a umask";
  writeImage({standardDisk(true)});
  for (const int mask : {022, 027, 0}) {
    SCOPED_TRACE(mask);
    fs::remove_all(work);  // a name that is new on every run
    ASSERT_TRUE(makeDir(work));
    RunSetup setup;
    setup.umask = mask;
    ASSERT_EQ(runWith({image}, setup).status, 0);
    const auto mode = static_cast<unsigned>(fs::status(work + "/BIOS").permissions());
    // The masks give 0644 for 022, 0640 for 027 and 0666 for 0. The last one catches a file that
    // is created with narrower rights than the default, which the other masks could partly hide.
    EXPECT_EQ(mode, 0666u & ~static_cast<unsigned>(mask));
  }
}

TEST_F(SafeOutputTest, AStopMidwayLeavesNoPartialOrTemporaryFile) {
  if (!kRunSetupSupported) GTEST_SKIP() << "needs a run that is signalled";
  writeImage({standardDisk(true)});
  ASSERT_TRUE(writeBytes(work + "/OPMDRV", {'o', 'l', 'd'}));
  // Every signal whose default ends the program (SIGQUIT and the faults
  // too, left out here for the core files they may write).
#ifdef _WIN32
  const int signals[] = {SIGTERM, SIGINT};
#else
  const int signals[] = {SIGTERM, SIGINT,  SIGHUP,    SIGUSR1,
                         SIGUSR2, SIGALRM, SIGVTALRM, SIGRTMIN + 1};
#endif
  for (const int signal : signals) {
    SCOPED_TRACE(signal);
    // Each rename waits, so that a temporary file stands for a while.
    const std::vector<std::string> env = {"LANG=C", "LD_PRELOAD=" SLOW_RENAME_LIBRARY,
                                          "D88CUT_TEST_RENAME_DELAY_MS=100",
                                          "ASAN_OPTIONS=verify_asan_link_order=0"};
    // Latched by the lambda and not cleared within a round: it stays true after the temporary file
    // is gone, so it can be checked once the run has ended.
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
    // The run has to clean up and still end by the signal itself, not with an exit status of its
    // own.
    EXPECT_EQ(result.signal, signal);
    // BIOS was done, OPMDRV was being renamed: the old one stands whole.
    EXPECT_EQ(listDir(work), (std::vector<std::string>{"BIOS", "OPMDRV"}));
    EXPECT_EQ(output("BIOS"), fileContents("BIOS"));
    EXPECT_EQ(output("OPMDRV"), "old");
    // The next round has to cut BIOS itself; one left from this round would let its checks pass
    // without showing anything about the new signal.
    ASSERT_TRUE(fs::remove(work + "/BIOS"));
  }
}

TEST_F(SafeOutputTest, TheImageIsNeverAnOutput) {
  const Bytes bytes = buildImage({standardDisk(true)});
  ASSERT_TRUE(writeBytes(image, bytes));
  // kCopy puts the image itself under an output name and passes that path as the argument. The two
  // link kinds pass ../image.d88 and leave a second name for it where an output would go, so a
  // check that compared path texts would miss them.
  enum class Make { kCopy, kHardLink, kSymlink };
  struct Case {
    const char* label;
    std::vector<std::string> args;
    std::string imageAt;  // in work; also the output path that is refused
    Make make;
  } cases[] = {
      {"image named like an output", {"PSGDRV"}, "PSGDRV", Make::kCopy},
      {"with -C", {"-C", "out", "out/MA000"}, "out/MA000", Make::kCopy},
      {"with --per-disk", {"--per-disk", "disk-00/BIOS"}, "disk-00/BIOS", Make::kCopy},
      {"a hard link under the name", {"../image.d88"}, "MB014", Make::kHardLink},
      {"a symlink under the name", {"../image.d88"}, "OPMDRV", Make::kSymlink},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path at = work + "/" + c.imageAt;
    fs::create_directories(at.parent_path());
    if (c.make == Make::kHardLink) {
      fs::create_hard_link(image, at);
    } else if (c.make == Make::kSymlink) {
      if (!makeSymlink(image, at.string())) continue;  // no links on this platform
    } else {
      ASSERT_TRUE(writeBytes(at.string(), bytes));
    }
    const RunResult result = run(c.args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "d88cut: not writing " + joined(c.imageAt) + ": it is the image being read\n");
    // Reading goes through the link where there is one, so in all three kinds this checks the
    // bytes of the image itself.
    EXPECT_EQ(readFileText(at.string()), asText(bytes));
    EXPECT_EQ(result.out.find(progress(joined(c.imageAt))), std::string::npos);
    // The other 32 files are still cut.
    const std::string folder = at.parent_path().string();
    // The full set of names is expected although one was refused, because the image or its link
    // stands under that name.
    EXPECT_EQ(listDir(folder), allNames());
    EXPECT_EQ(readFileText(folder + "/MB013"), fileContents("MB013"));
    // remove_all deletes a link and not what it points to, and removing one hard link leaves the
    // others, so the image outside work is still there for the next case.
    for (const std::string& name : listDir(work)) fs::remove_all(work + "/" + name);
  }
}

TEST_F(SafeOutputTest, MessagesCarryTheWholePathHoweverLong) {
  writeImage({standardDisk(true)});
  std::string folder = "out";
  // Twelve parts of 100 letters with their slashes make 3 + 12 * 101 = 1215 characters before the
  // file name. That overruns a 1024-byte message buffer, yet each part stays below the usual limit
  // of 255 for a single name.
  for (int i = 0; i < 12; ++i) folder += "/" + std::string(100, static_cast<char>('a' + i));
  // A folder under the name OPMDRV cannot be replaced by a file, which brings out the one message
  // whose path is checked.
  ASSERT_TRUE(fs::create_directories(work + "/" + folder + "/OPMDRV"));
  const RunResult result = run({"-C", folder, image});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "d88cut: cannot write " + joined(folder + "/OPMDRV") + ": " +
                            failureReason(PathFailure::kFolderAsFile) + "\n");
  EXPECT_NE(result.out.find(progress(joined(folder + "/MB014"))), std::string::npos);
}

TEST_F(SafeOutputTest, AReplacedFileKeepsItsPermissionBits) {
  if (!kRunSetupSupported) GTEST_SKIP() << "permission bits are POSIX's";
  writeImage({standardDisk(true)});
  RunSetup setup;
  setup.umask = 022;
  // None of these equals 0644, the default under this umask, so a file that merely got the default
  // would fail. 0444 also shows that a read-only file is replaced: a rename needs write access to
  // the folder, not to the file.
  for (const unsigned mode : {0600u, 0755u, 0444u}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(writeBytes(work + "/BIOS", {'o', 'l', 'd'}));
    fs::permissions(work + "/BIOS", static_cast<fs::perms>(mode));
    ASSERT_EQ(runWith({image}, setup).status, 0);
    EXPECT_EQ(output("BIOS"), fileContents("BIOS"));
    EXPECT_EQ(static_cast<unsigned>(fs::status(work + "/BIOS").permissions()), mode);
    // A name that was free gets the default.
    EXPECT_EQ(static_cast<unsigned>(fs::status(work + "/MB014").permissions()), 0644u);
    fs::permissions(work + "/BIOS", fs::perms::owner_all);
  }
}

TEST_F(SafeOutputTest, AReplacedFileKeepsItsOwnerWhereTheRunnerMayGiveIt) {
  writeImage({standardDisk(true)});
  ASSERT_TRUE(writeBytes(work + "/BIOS", {'o', 'l', 'd'}));
  const FileOwner other{65534, 65534};  // nobody, nogroup
  // Giving a file to another user needs privilege on most POSIX systems, so an ordinary runner
  // skips here.
  if (!giveFileTo(work + "/BIOS", other)) GTEST_SKIP() << "needs a runner that may give files away";
  ASSERT_EQ(run({"-q", image}).status, 0);
  EXPECT_EQ(output("BIOS"), fileContents("BIOS"));
  FileOwner bios;
  FileOwner fresh;
  ASSERT_TRUE(readFileOwner(work + "/BIOS", bios));
  ASSERT_TRUE(readFileOwner(work + "/MB014", fresh));
  EXPECT_EQ(bios.user, other.user);
  EXPECT_EQ(bios.group, other.group);
  EXPECT_NE(fresh.user, other.user);  // a new name stays the runner's
}

// Each step that puts a file in place waits ms milliseconds, so that the
// test can act meanwhile.
std::vector<std::string> slowPlacing(int ms) {
  // AddressSanitizer stops a program at its start when another library is loaded ahead of its
  // runtime. The last entry turns that check off, so that an instrumented build can run with the
  // preloaded library.
  return {"LANG=C", "LD_PRELOAD=" SLOW_RENAME_LIBRARY,
          "D88CUT_TEST_RENAME_DELAY_MS=" + std::to_string(ms),
          "ASAN_OPTIONS=verify_asan_link_order=0"};
}

// SIGKILL cannot be caught, so the first run has no chance to clean up and its temporary file
// stays behind. The second run has to remove it, along with a planted sibling, and leave alone the
// entries that merely look similar.
TEST_F(SafeOutputTest, TheNextRunRemovesTheTemporaryFileOfAKilledOne) {
  if (!kRunSetupSupported) GTEST_SKIP() << "needs a run that is signalled";
  writeImage({standardDisk(true)});
  ASSERT_TRUE(writeBytes(work + "/OPMDRV", {'o', 'l', 'd'}));
  // Killed while OPMDRV, complete, stands under its temporary name.
  std::string temporary;
  const auto named = [&] {
    for (const std::string& name : listDir(work)) {
      if (name.rfind(".OPMDRV.tmp-", 0) == 0) temporary = name;
    }
    return !temporary.empty();
  };
  // SIGKILL, 9 on every POSIX system; Windows' headers lack it.
  constexpr int kKill = 9;
  const RunResult killed =
      runAndSignal(D88CUT_BINARY, {"d88cut", image}, work, slowPlacing(100), named, kKill);
  ASSERT_EQ(killed.signal, kKill);
  ASSERT_FALSE(temporary.empty());
  // The temporary name comes first because a dot sorts before letters.
  ASSERT_EQ(listDir(work), (std::vector<std::string>{temporary, "BIOS", "OPMDRV"}));
  EXPECT_EQ(output("OPMDRV"), "old");
  // Another of the dead run's goes too; what is not a dead run's temporary
  // file of an output name stays: a running program's (this test's),
  // another name's, a folder.
  const std::string dead = temporary.substr(std::strlen(".OPMDRV.tmp-"));
  ASSERT_TRUE(writeBytes(work + "/.MB014.tmp-" + dead + "-3", {'k'}));
  const std::vector<std::string> kept = {".BIOS.tmp-" + std::to_string(currentProcessId()),
                                         ".notes.tmp-" + dead, ".MA000.tmp-x" + dead};
  for (const std::string& name : kept) ASSERT_TRUE(writeBytes(work + "/" + name, {'k'}));
  ASSERT_TRUE(makeDir(work + "/.MA001.tmp-" + dead));
  const RunResult next = run({"-q", image});
  EXPECT_EQ(next.status, 0);
  // Neither the killed run's OPMDRV file nor the planted ".MB014.tmp-" one is in this list, so the
  // exact comparison also proves that both are gone.
  std::vector<std::string> expected = allNames();
  expected.insert(expected.end(), kept.begin(), kept.end());
  expected.push_back(".MA001.tmp-" + dead);
  EXPECT_EQ(listDir(work), sortedNames(expected));
}

// Goes through both ways of putting a file in place under this restriction: first with replacement
// allowed, over new names and an old OPMDRV, then with -k, where a name may be taken only while it
// is free.
TEST_F(SafeOutputTest, FilesArePutInPlaceWhereADescriptorCannotBeLinkedByItself) {
  if (!kRunSetupSupported) GTEST_SKIP() << "needs a run with a preloaded library";
  writeImage({standardDisk(true)});
  ASSERT_TRUE(writeBytes(work + "/OPMDRV", {'o', 'l', 'd'}));
  const std::vector<std::string> env = {"LANG=C", "LD_PRELOAD=" SLOW_RENAME_LIBRARY,
                                        "D88CUT_TEST_REFUSE_EMPTY_PATH=1",
                                        "ASAN_OPTIONS=verify_asan_link_order=0"};
  // New names and a replaced one.
  RunResult result = runProgramWith(D88CUT_BINARY, {"d88cut", "-q", image}, work, env, {});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(listDir(work), allNames());
  for (const std::string& name : allNames()) {
    EXPECT_EQ(output(name), fileContents(name)) << name;
  }
  // A name kept, the others put in place only while they are free.
  ASSERT_TRUE(writeBytes(work + "/PSGDRV", {'m', 'i', 'n', 'e'}));
  // Any other file left from the first run would be refused under -k as well and add a line of its
  // own to the expected error text.
  for (const std::string& name : allNames()) {
    if (name != "PSGDRV") {
      ASSERT_TRUE(fs::remove(work + "/" + name));
    }
  }
  result = runProgramWith(D88CUT_BINARY, {"d88cut", "-q", "-k", image}, work, env, {});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "d88cut: not writing PSGDRV: it already exists\n");
  EXPECT_EQ(output("PSGDRV"), "mine");
  EXPECT_EQ(listDir(work), allNames());
  EXPECT_EQ(output("MB014"), fileContents("MB014"));
}

// The refusal may come from mayWrite, if the file is there before the check, or from write, if it
// appears between the check and the commit. Both print the same text, so the test does not depend
// on which comes first.
TEST_F(SafeOutputTest, KeepOldFilesNeverReplacesAFileThatAppearsMeanwhile) {
  if (!kRunSetupSupported) GTEST_SKIP() << "needs a run that can be slowed";
  writeImage({standardDisk(true)});
  // Once BIOS is in place, OPMDRV appears while d88cut is at it.
  bool planted = false;
  const auto plant = [&] {
    // BIOS is cut before OPMDRV, so its arrival tells that OPMDRV is next. True is returned even
    // if planting fails; the assertion on planted catches that.
    if (!pathExists(work + "/BIOS")) return false;
    planted = writeBytes(work + "/OPMDRV", {'m', 'i', 'n', 'e'});
    return true;
  };
  // Signal 0 ends nothing, so the run goes on to its own exit, and its status and messages can be
  // checked.
  const RunResult result =
      runAndSignal(D88CUT_BINARY, {"d88cut", "-k", "-q", image}, work, slowPlacing(20), plant, 0);
  ASSERT_TRUE(planted);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "d88cut: not writing OPMDRV: it already exists\n");
  EXPECT_EQ(output("OPMDRV"), "mine");
  EXPECT_EQ(listDir(work), allNames());
}

TEST_F(SafeOutputTest, AClosedStandardOutputStopsNoFileAndFailsTheRun) {
  if (!kRunSetupSupported) GTEST_SKIP() << "needs a pipe that closes";
  writeImage(std::vector<DiskSpec>(64, standardDisk(true)));
  RunSetup setup;
  setup.stdoutKept = 1;  // as "| head -1" would
  const RunResult result = runWith({"-C", "out", "--per-disk", image, "1"}, setup);
  // Writing to a closed pipe raises SIGPIPE, which by default ends the program. No signal here
  // means that the run saw the error as EPIPE and carried on.
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "d88cut: write error: " + std::string(std::strerror(EPIPE)) + "\n");
  const std::vector<std::string> disks = listDir(work + "/out");
  ASSERT_EQ(disks.size(), 64u);
  // Disk folders count from 00, so disk-63 is the last of 64. Finding it complete shows that files
  // were still written long after the output was closed.
  EXPECT_EQ(listDir(work + "/out/disk-63"), allNames());
}

TEST_F(SafeOutputTest, ADiskFolderThatIsALinkIsNotFollowed) {
  writeImage({standardDisk(true), standardDisk(true)});
  ASSERT_TRUE(makeDir(work + "/out"));
  ASSERT_TRUE(makeDir(dir.file("elsewhere")));
  if (!makeSymlink(dir.file("elsewhere"), work + "/out/disk-01")) {
    GTEST_SKIP() << "no symbolic links here";
  }
  // Both options have to give the same refusal and the same status for the linked folder.
  for (const char* list : {"-l", "-q"}) {
    SCOPED_TRACE(list);
    const RunResult result = run({list, "-C", "out", "--per-disk", image});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "d88cut: not writing into out/disk-01: it is a symbolic link\n");
  }
  // Files here would mean that the link was followed. The other disk's folder must still be
  // complete, since one refused folder does not stop the rest.
  EXPECT_TRUE(listDir(dir.file("elsewhere")).empty());
  EXPECT_EQ(listDir(work + "/out/disk-00"), allNames());
}

}  // namespace
