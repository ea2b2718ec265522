// d88cut's command line, in process: which arguments are options, which are
// the image and the mode, and what an error says.
#include "d88cut/options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/test_support.h"

namespace fs = std::filesystem;

namespace {

// What one parse gave. The images and the mode in options are cleared, so tests that need them use
// imageOf instead.
struct Parsed {
  ParseOutcome outcome;
  CutOptions options;
  std::string out, err;
};

// Runs the parser on args as the program's arguments and returns the outcome, the options and what
// was printed. args is taken by value because argv needs writable text.
Parsed parse(std::vector<std::string> args) {
  // Put in before argv is built: inserting later could move the strings and leave its pointers
  // dangling.
  args.insert(args.begin(), "d88cut");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  // The closing null that main's argv has too; the argc passed below does not count it.
  argv.push_back(nullptr);
  Parsed parsed{ParseOutcome::kRun, {}, {}, {}};
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  parsed.outcome = parseCutOptions(static_cast<int>(args.size()), argv.data(), parsed.options);
  // Both captures end before the function returns, so that a failed check in the caller prints as
  // usual.
  parsed.out = testing::internal::GetCapturedStdout();
  parsed.err = testing::internal::GetCapturedStderr();
  parsed.options.images.clear();  // they pointed into args
  parsed.options.mode = nullptr;
  return parsed;
}

// Gives the images and the mode as one text: images joined by "+", then "|" and the mode if there
// is one. {"game.d88", "--mode", "1", "x"} gives "game.d88+x|1", and any outcome but kRun gives
// "(no run)". The text is built while args is alive, as the options only point into it.
std::string imageOf(std::vector<std::string> args) {
  args.insert(args.begin(), "d88cut");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  CutOptions options;
  testing::internal::CaptureStderr();
  const ParseOutcome outcome = parseCutOptions(static_cast<int>(args.size()), argv.data(), options);
  // The error text is dropped; ABadOptionIsNamedAndTheUsageFollows checks the wording.
  testing::internal::GetCapturedStderr();
  if (outcome != ParseOutcome::kRun) return "(no run)";
  std::string images;
  for (const char* image : options.images)
    images += (images.empty() ? "" : "+") + std::string(image);
  return images + (options.mode != nullptr ? std::string("|") + options.mode : "");
}

// Each case gives the arguments and the text expected from imageOf. The cases turn on small
// differences: "-lq" is a bundle because l is an option's letter, "-1q" is a word because 1 is
// none, and after "--" even "--list" is an image.
TEST(CutOptionsTest, OptionsStandAnywhereAndTheRestIsTheImageAndMode) {
  struct Case {
    std::vector<std::string> args;
    std::string imageAndMode;
  } cases[] = {
      {{"game.d88"}, "game.d88"},
      {{"game.d88", "1"}, "game.d88|1"},
      {{"-game.d88"}, "-game.d88"},  // a single '-' and no option: the image
      {{"-C"}, "(no run)"},
      {{"-Cout", "game.d88", "1"}, "game.d88|1"},  // a bundle: -C with the rest as its value
      {{"-lq", "game.d88", "-kq"}, "game.d88"},
      {{"-qC", "-x", "game.d88", "-x"}, "game.d88|-x"},  // -C takes the next word, whatever it is
      {{"game.d88", "-1q"}, "game.d88|-1q"},             // no option's first letter: the mode
      {{"-", "-l", "2"}, "-|2"},
      {{"-", "2"}, "-|2"},
      {{"-q", "game.d88", "-q"}, "game.d88"},   // an option after the image
      {{"game.d88", "1", "-k"}, "game.d88|1"},  // and after the mode
      {{"game.d88", "-1"}, "game.d88|-1"},      // no option: the mode
      {{"game.d88", "-x"}, "game.d88|-x"},
      {{"game.d88", "--", "-k"}, "game.d88|-k"},
      {{"game.d88", "-C", "out", "2"}, "game.d88|2"},
      {{"--mode=1", "game.d88"}, "game.d88|1"},
      {{"game.d88", "--mode", "1", "x"}, "game.d88+x|1"},  // with --mode, every one an image
      {{"--", "--list"}, "--list"},
      {{"--", "-q", "1"}, "-q|1"},
      {{"-C", "out", "--per-disk", "game.d88"}, "game.d88"},
      {{"--directory=out", "--disk", "1", "game.d88", "1"}, "game.d88|1"},
      {{"--help", "1"}, "--help|1"},  // as always: first of several, the image
      {{"--version", "x"}, "--version|x"},
      {{"-h", "x"}, "-h|x"},
  };
  for (const Case& c : cases) {
    // Names the case by its first two arguments, as several begin with the same one.
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    EXPECT_EQ(imageOf(c.args), c.imageAndMode);
  }
}

TEST(CutOptionsTest, EachOptionSetsItsField) {
  const Parsed p = parse(
      {"-C", "out", "--per-disk", "--disk=3,0", "--disk", "12", "-l", "-k", "-q", "game.d88"});
  ASSERT_EQ(p.outcome, ParseOutcome::kRun) << p.err;
  EXPECT_EQ(p.options.folder, "out");
  EXPECT_TRUE(p.options.perDisk);
  // Both spellings of the option add to one list, in the order of the command line and unsorted.
  EXPECT_EQ(p.options.disks, (std::vector<int>{3, 0, 12}));
  EXPECT_TRUE(p.options.list && p.options.keepOld && p.options.quiet);
  EXPECT_TRUE(isChosenDisk(p.options, 12));
  EXPECT_FALSE(isChosenDisk(p.options, 1));

  // Leading zeros are read as in any number, however many.
  const Parsed zeros = parse({"--disk=001,0000000001,0000000000002147483647", "game.d88"});
  ASSERT_EQ(zeros.outcome, ParseOutcome::kRun) << zeros.err;
  // The limit applies to the value, not to the number of digits: the last item has 22 digits but
  // is the greatest 32-bit int.
  EXPECT_EQ(zeros.options.disks, (std::vector<int>{1, 1, 2147483647}));

  // The flags l, k and q are read up to C, which needs a value and takes the rest of the word,
  // "out".
  const Parsed bundled = parse({"-lkqCout", "game.d88"});
  ASSERT_EQ(bundled.outcome, ParseOutcome::kRun) << bundled.err;
  EXPECT_TRUE(bundled.options.list && bundled.options.keepOld && bundled.options.quiet);
  EXPECT_EQ(bundled.options.folder, "out");

  const Parsed longForms =
      parse({"--directory", "a b", "--list", "--keep-old-files", "--quiet", "x.d88"});
  ASSERT_EQ(longForms.outcome, ParseOutcome::kRun);
  EXPECT_EQ(longForms.options.folder, "a b");
  EXPECT_TRUE(longForms.options.list && longForms.options.keepOld && longForms.options.quiet);
  EXPECT_FALSE(longForms.options.perDisk);
  EXPECT_TRUE(isChosenDisk(longForms.options, 63));  // no --disk: every disk
}

// The whole of standard error is compared, so a case fixes the message, its place before the usage
// lines and that nothing else is said. The cases that expect the usage alone have a wrong number
// of words: "-q" leaves none, and "--list 1 2" after "--" has a word after the mode.
TEST(CutOptionsTest, ABadOptionIsNamedAndTheUsageFollows) {
  // The two lines of usageError, with the program name that parse puts first.
  const std::string usage = "Usage: d88cut [d88file]\nTry 'd88cut --help' for the options.\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--lisst", "game.d88"}, "d88cut: unknown option --lisst\n" + usage},
      {{"--per-disk=yes", "game.d88"}, "d88cut: option --per-disk takes no value\n" + usage},
      {{"-lx", "game.d88"}, "d88cut: unknown option -x in -lx\n" + usage},
      {{"game.d88", "-q1"}, "d88cut: unknown option -1 in -q1\n" + usage},
      {{"game.d88", "-qC"}, "d88cut: option -C needs an argument\n" + usage},
      {{"-kC", "", "game.d88"}, "d88cut: option -C needs an argument\n" + usage},
      {{"--", "--list", "1", "2"}, usage},
      {{"-q"}, usage},
      {{"-C"}, "d88cut: option -C needs an argument\n" + usage},
      {{"--directory=", "game.d88"}, "d88cut: option --directory needs an argument\n" + usage},
      {{"game.d88", "--disk"}, "d88cut: option --disk needs an argument\n" + usage},
      {{"game.d88", "--bogus"}, "d88cut: unknown option --bogus\n" + usage},
      {{"game.d88", "1", "--mode="}, "d88cut: option --mode needs an argument\n" + usage},
      {{"--disk=1,,2", "game.d88"},
       "d88cut: --disk: not a disk index or a comma list of them: 1,,2\n" + usage},
      {{"--disk", "-1", "game.d88"},
       "d88cut: --disk: not a disk index or a comma list of them: -1\n" + usage},
      {{"--disk=2147483648", "game.d88"},
       "d88cut: --disk: not a disk index or a comma list of them: 2147483648\n" + usage},
      {{"--disk=+1", "game.d88"},
       "d88cut: --disk: not a disk index or a comma list of them: +1\n" + usage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const Parsed p = parse(c.args);
    EXPECT_EQ(p.outcome, c.err.empty() ? ParseOutcome::kRun : ParseOutcome::kExitFailure);
    EXPECT_EQ(p.err, c.err);
    // Errors go to standard error alone; standard output must stay empty for whatever reads it.
    EXPECT_EQ(p.out, "");
  }
}

// A lone "--help" is an option because the rule that makes it an image needs a further argument.
// In the other cases something stands before it or, as in "-qh", it is part of a bundle.
TEST(CutOptionsTest, HelpAndVersionActAloneOrAfterOptions) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"},
                                               {"-h"},
                                               {"-q", "--help", "game.d88"},
                                               {"-C", "out", "--version"},
                                               {"game.d88", "-h"},
                                               {"game.d88", "1", "--version"},
                                               {"-qh", "game.d88"}}) {
    // Some cases differ only before their last argument, so the trace is a hint and not a unique
    // name.
    SCOPED_TRACE(args.back());
    const Parsed p = parse(args);
    EXPECT_EQ(p.outcome, ParseOutcome::kExitSuccess);
    EXPECT_EQ(p.err, "");
    // Only that something was printed is checked, so the help can be reworded without a change
    // here.
    EXPECT_NE(p.out, "");
  }
}

// The second word decides for the whole line, so the cases vary that word and whether more follow
// it. "c" names no file and has no dot or slash: with b.d88 after it it is an image, alone it is
// the mode.
TEST(CutOptionsTest, ASecondArgumentThatNamesAFileAndNoModeMakesEveryOneAnImage) {
  const ScratchDir dir;
  for (const char* name : {"a.d88", "b.d88", "1", " 2"})
    ASSERT_TRUE(writeBytes(dir.file(name), {}));
  const std::string a = dir.file("a.d88");
  const std::string b = dir.file("b.d88");
  struct Case {
    const char* label;
    std::vector<std::string> args;
    std::string imagesAndMode;
  } cases[] = {
      {"two images", {a, b}, a + "+" + b},
      {"three images", {a, b, a}, a + "+" + b + "+" + a},
      {"options between", {a, "-q", b}, a + "+" + b},
      {"a missing second like a file name", {a, dir.file("c.d88")}, a + "+" + dir.file("c.d88")},
      {"a missing second of three", {a, "c", b}, a + "+c+" + b},
      {"a missing second with no dot or slash: the mode", {a, "c"}, a + "|c"},
      {"a missing second of blanks and digits: the mode", {a, " -12"}, a + "| -12"},
      {"a mode spelling that names a file", {a, "1"}, a + "|1"},
      {"signed, with blanks", {a, " 2"}, a + "| 2"},
      {"a mode and more", {a, "1", b}, "(no run)"},
  };
  // The working folder belongs to the whole process, so it is put back at the end for the tests
  // that run after this one.
  const std::string previous = fs::current_path().string();
  fs::current_path(dir.path());  // "1" and " 2" name files here
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // EXPECT, not ASSERT: a failed case must not leave the function before the working folder is
    // restored.
    EXPECT_EQ(imageOf(c.args), c.imagesAndMode);
  }
  fs::current_path(previous);
}

// The refused texts each break one part of the rule: no digit at all, a letter, a blank after the
// digits, or a second sign. "0012" shows that leading zeros are allowed.
TEST(CutOptionsTest, AModeSpellingIsBlanksASignAndDigits) {
  for (const char* text : {"1", "-1", "+2", "  7", "\t0", "0012"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(isModeSpelling(text));
  }
  for (const char* text : {"", "x", "1x", "1 ", "-", "+", "--1", "a.d88"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(isModeSpelling(text));
  }
}

}  // namespace
