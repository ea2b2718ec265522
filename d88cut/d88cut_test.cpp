// d88cut end to end: arguments, open failures, modes, the label check and
// the messages, byte for byte, through the built program.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "builder/d88_builder.h"
#include "platform/system_error.h"
#include "testing/cut_run_test.h"
#include "testing/test_support.h"

namespace {

// Written as escapes so that the Shift-JIS bytes stay exact whatever the encoding of this source.
// The tests append the program's own line, with path and reason, to it.
const char kCannotOpen[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x83\x49\x81\x5B\x83\x76\x83\x93\x82\xC5\x82\xAB\x82"
    "\xDC"
    "\x82\xB9\x82\xF1\x2E\x0A";

std::string repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

using D88CutTest = CutRunTest;

TEST_F(D88CutTest, AWrongArgumentCountPrintsUsage) {
  // The image is a good one, so only the argument count can fail these runs.
  writeImage({idSectorDisk(true)});
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {image, "1", "2"}, {image, "1", "2", "3"}}) {
    SCOPED_TRACE(args.size());
    const RunResult result = run(args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Usage: d88cut [d88file]\nTry 'd88cut --help' for the options.\n");
  }
  // The program name is printed as it was invoked; on Windows (where names
  // are not bytes) without its folder.
  const RunResult result = runProgram(D88CUT_BINARY, {"/opt/bin/d88cut"}, work);
  const std::string name = kNamesAreBytes ? "/opt/bin/d88cut" : "d88cut";
  EXPECT_EQ(result.err,
            "Usage: " + name + " [d88file]\nTry '" + name + " --help' for the options.\n");
  EXPECT_TRUE(listDir(work).empty());
}

TEST_F(D88CutTest, AnImageThatCannotBeOpenedIsReportedInShiftJisThenNamedWithTheReason) {
  // A folder too: no platform opens it as an image.
  struct Case {
    // "-v" and "-game.d88" match no option and so count as image paths, and so does the empty
    // argument.
    std::string path;
    int reason;
  } cases[] = {{dir.file("missing.d88"), ENOENT},
               {"-v", ENOENT},
               {"-game.d88", ENOENT},
               {"", ENOENT},
               {dir.path(), EISDIR}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Even where the locale uses UTF-8: the stream is not a terminal.
    const RunResult result = run({c.path}, {"LANG=ja_JP.UTF-8"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    // The Shift-JIS line comes first, then the named one. For the empty path the second line reads
    // "d88cut: : " and the reason.
    EXPECT_EQ(result.err,
              kCannotOpen + ("d88cut: " + c.path + ": " + fileErrorText(c.reason) + "\n"));
  }
}

TEST_F(D88CutTest, AnImageWithAJapaneseNameOpens) {
  image = dir.file("\xE3\x83\x87\xE3\x82\xA3\xE3\x82\xB9\xE3\x82\xAF.d88");  // ディスク.d88
  writeImage({idSectorDisk(true)});
  const RunResult result = run({image});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kRecognised);
  EXPECT_EQ(result.err, "");
}

TEST_F(D88CutTest, OutputLinesEndInALineFeedAlone) {
  // Windows' text mode would turn every "\n" into "\r\n".
  writeImage({standardDisk(true)});
  // A recognised disk, the help, a usage error and an open failure, so that lines of both streams
  // are looked at.
  struct Case {
    std::vector<std::string> args;
  } cases[] = {{{image}}, {{"--help"}}, {{image, "1", "2"}}, {{dir.file("missing")}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const RunResult result = run(c.args);
    // A run that printed nothing would pass the two searches below.
    EXPECT_NE(result.out + result.err, "");
    EXPECT_EQ(result.out.find('\r'), std::string::npos);
    EXPECT_EQ(result.err.find('\r'), std::string::npos);
  }
}

TEST_F(D88CutTest, TheModeChoosesWhichDisksAreProcessed) {
  // Only the middle disk carries the label, so the number of recognition lines tells the modes
  // apart: 1 is choice by label, 3 is each disk, 0 is none.
  writeImage({idSectorDisk(false), idSectorDisk(true), idSectorDisk(false)});
  struct Case {
    std::vector<std::string> mode;
    // The mode is read as a leading number: " +1" and "1st" count as 1, "02" as 2, and other
    // values or words fall back to the label. 4294967297 is 2^32 + 1 and -4294967295 is 1 - 2^32;
    // cut to 32 bits both would become 1 and give 3 lines, so the expected 1 shows that they do
    // not wrap.
    int recognised;
  } cases[] = {
      {{}, 1},
      {{"1"}, 3},
      {{"2"}, 0},
      {{"0"}, 1},
      {{"3"}, 1},
      {{"-1"}, 1},
      {{"word"}, 1},
      {{""}, 1},
      {{" +1"}, 3},
      {{"1st"}, 3},
      {{"02"}, 0},
      {{"4294967297"}, 1},
      {{"-4294967295"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode.empty() ? "(none)" : c.mode[0]);
    std::vector<std::string> args = {image};
    args.insert(args.end(), c.mode.begin(), c.mode.end());
    const RunResult result = run(args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, repeat(kRecognised, c.recognised));
    EXPECT_EQ(result.err, "");
  }
}

TEST_F(D88CutTest, OnlyTheExactLabelInTheIdentificationSectorCounts) {
  // The label is 11 characters and a NUL in bytes 240 to 251. A sector of 252 bytes therefore
  // still holds it whole, while one of 251 has lost the NUL. Upper and lower case differ, and the
  // sector must also be the one with the right C, R and N on track 0.
  struct Case {
    const char* label;
    void (*damage)(DiskSpec&);
    bool recognised;
  } cases[] = {
      {"the label", [](DiskSpec&) {}, true},
      {"byte 251 not NUL", [](DiskSpec& d) { d.tracks[0][0].data[251] = ' '; }, false},
      {"byte 240 differs", [](DiskSpec& d) { d.tracks[0][0].data[240] = 'r'; }, false},
      {"sector of 252 bytes", [](DiskSpec& d) { d.tracks[0][0].data.resize(252); }, true},
      {"sector of 251 bytes", [](DiskSpec& d) { d.tracks[0][0].data.resize(251); }, false},
      {"R 1 is N 2", [](DiskSpec& d) { d.tracks[0][0].n = 2; }, false},
      {"R 1 says C 1", [](DiskSpec& d) { d.tracks[0][0].c = 1; }, false},
      {"no track 0", [](DiskSpec& d) { d.tracks[0].clear(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Built anew for each case, so that one case's damage does not reach the next.
    DiskSpec disk = idSectorDisk(true);
    c.damage(disk);
    writeImage({disk});
    const RunResult result = run({image});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, c.recognised ? kRecognised : "");
  }
}

TEST_F(D88CutTest, AShortIdentificationSectorIsNotLabelledByWhatAnEarlierDiskLeft) {
  DiskSpec shortSector = idSectorDisk(true);
  // These 200 bytes end before the label's place at byte 240. The labelled disk is read first, so
  // a check that looked at bytes left over from it would print the recognition line twice.
  shortSector.tracks[0][0].data.resize(200);
  writeImage({idSectorDisk(true), shortSector});
  EXPECT_EQ(run({image}).out, kRecognised);
}

TEST_F(D88CutTest, AFileWithNoCompleteDiskHoldsNoD88Disk) {
  // A D88 disk begins with a header of 688 bytes, so 687 is one too few; 0 is the empty file.
  for (std::size_t size : {0, 687}) {
    SCOPED_TRACE(size);
    Bytes bytes = buildDisk(idSectorDisk(true));
    bytes.resize(size);
    ASSERT_TRUE(writeBytes(image, bytes));
    // Mode 1 does not ask for the label, so the missing recognition line can only come from the
    // missing disk.
    const RunResult result = run({image, "1"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "d88cut: " + image + " holds no D88 disk\n");
  }
}

TEST_F(D88CutTest, HelpAndVersionGoToStandardOutput) {
  for (const char* flag : {"--help", "-h"}) {
    SCOPED_TRACE(flag);
    const RunResult result = run({flag});
    EXPECT_EQ(result.status, 0);
    // With position 0, rfind tries the start of the text only, so this asks whether the help
    // begins with these lines.
    EXPECT_EQ(result.out.rfind("Usage: d88cut [d88file]\n       d88cut [d88file] [mode]\n", 0), 0u)
        << result.out;
    EXPECT_NE(result.out.find("RIV3 A-DISK"), std::string::npos);
    EXPECT_EQ(result.err, "");
  }
  const RunResult version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "d88cut " D88CUT_VERSION "\n");
  // With a mode, --help is an image path like any other.
  EXPECT_EQ(run({"--help", "1"}).err,
            kCannotOpen + ("d88cut: --help: " + fileErrorText(ENOENT) + "\n"));
}

TEST_F(D88CutTest, AUtf8TerminalOrUtf8OptionGetsTheMessagesInUtf8) {
  writeImage({idSectorDisk(true)});
  const std::string recognisedUtf8 =
      "Disk A "
      "\xE3\x82\x92\xE8\xAA\x8D\xE8\xAD\x98\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x97\xE3\x81\x9F.\n";
  const std::string cannotOpenUtf8 =
      "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xE3\x82\x92\xE3\x82\xAA\xE3\x83\xBC\xE3\x83"
      "\x97"
      "\xE3\x83\xB3\xE3\x81\xA7\xE3\x81\x8D\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93.\n";
  struct Case {
    // LC_ALL goes before LC_CTYPE, and that before LANG: LC_ALL=C.utf8 beats LANG=C, and
    // LC_CTYPE=C beats LANG=en_US.UTF-8. The second case holds what --utf8 gives under a Shift-JIS
    // locale; the fourth is the same locale without the option.
    std::vector<std::string> env;
    std::string recognised, cannotOpen;
  } cases[] = {
      {{"LANG=ja_JP.UTF-8"}, recognisedUtf8, cannotOpenUtf8},
      {{"LANG=ja_JP.SJIS"}, recognisedUtf8, cannotOpenUtf8},
      {{"LC_ALL=C.utf8", "LANG=C"}, recognisedUtf8, cannotOpenUtf8},
      {{"LANG=ja_JP.SJIS"}, kRecognised, kCannotOpen},
      {{"LC_CTYPE=C", "LANG=en_US.UTF-8"}, kRecognised, kCannotOpen},
      {{}, kRecognised, kCannotOpen},
  };
  // --utf8: UTF-8 to a pipe too, whatever the locale.
  for (const Case& c : {cases[1], cases[4]}) {
    SCOPED_TRACE("--utf8, " + c.env[0]);
    RunResult result = run({"--utf8", image}, c.env);
    EXPECT_EQ(result.status, 0);
    // Compared with the UTF-8 text and not with c.recognised, since cases[4] expects Shift-JIS
    // when the option is absent.
    EXPECT_EQ(result.out, recognisedUtf8);
    result = run({"--utf8", dir.file("missing")}, c.env);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, cannotOpenUtf8 + "d88cut: " + dir.file("missing") + ": " +
                              fileErrorText(ENOENT) + "\n");
  }
  // Skipped only here, because the --utf8 checks above need no terminal.
  if (const char* why = whyNoTerminal()) GTEST_SKIP() << why;
  for (const Case& c : cases) {
    // The loop variable refers to the array element itself, so its address tells which case it is.
    if (&c == &cases[1]) continue;  // the --utf8 case above
    SCOPED_TRACE(c.env.empty() ? "(no locale)" : c.env[0]);
    RunResult result = runOnTerminal(D88CUT_BINARY, {"d88cut", image}, work, c.env);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, c.recognised);
    result = runOnTerminal(D88CUT_BINARY, {"d88cut", dir.file("missing")}, work, c.env);
    EXPECT_EQ(result.status, 1);
    // On a terminal the error lines arrive in the same output as the others, so they are looked
    // for in out.
    EXPECT_EQ(result.out, c.cannotOpen + "d88cut: " + dir.file("missing") + ": " +
                              fileErrorText(ENOENT) + "\n");
  }
}

}  // namespace
