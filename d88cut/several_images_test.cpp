// d88cut's command line end to end: options wherever they stand, several
// images in one run, each into a folder of its own, and the words of its
// messages.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "builder/d88_builder.h"
#include "platform/system_error.h"
#include "testing/cut_files.h"
#include "testing/cut_run_test.h"
#include "testing/refusals.h"
#include "testing/test_support.h"

namespace fs = std::filesystem;

namespace {

// "ファイルをオープンできません." in Shift_JIS, the line before the reason.
const char kCannotOpenLine[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x83\x49\x81\x5B\x83\x76\x83\x93\x82\xC5\x82\xAB\x82"
    "\xDC\x82\xB9\x82\xF1\x2E\x0A";
// The tool's two usage lines on stderr: they follow the line that names a bad option, or stand
// alone when the words make no run, as for a.d88 1 a.d88.
const char kUsage[] = "Usage: d88cut [d88file]\nTry 'd88cut --help' for the options.\n";

// Table-driven tests hand their cases to expectRun, which builds a fresh work folder through
// startRun, runs the tool and compares status, stdout, stderr and the names in the folder. The
// other tests lay out their own images and call run themselves. An ASSERT that fails inside a
// helper leaves only that helper, so the calling test still goes on.
class CommandLineTest : public CutRunTest {
 protected:
  // An image of the disks at work/NAME, named in a run by NAME alone.
  void writeImageAt(const std::string& name, const std::vector<DiskSpec>& disks) {
    ASSERT_TRUE(writeBytes(work + "/" + name, buildImage(disks)));
  }
  // Removes what earlier runs left, since the checks compare the whole listing of work and one
  // stray file would fail the next case.
  void clearWork() {
    fs::remove_all(work);
    ASSERT_TRUE(makeDir(work));
  }

  // A run on g.d88 (disk 0 unlabelled, disk 1 labelled) in a work folder
  // that holds an old BIOS: its status, its lines and what work then holds
  // but g.d88. An out of kListing stands for the listing of disk 1.
  struct RunCase {
    // Goes into the trace: the cases of a table share the same checks, so a failure alone would
    // not tell which case it came from.
    const char* label;
    std::vector<std::string> args;
    int status;
    std::string out, err;
    std::vector<std::string> files;
  };
  // A marker, not expected text: when a case holds it, expectRun checks only how the output
  // begins.
  static inline const std::string kListing = "(the listing)";

  void startRun() {
    clearWork();
    writeImageAt("g.d88", {standardDisk(false), standardDisk(true)});
    // Three bytes that no cut would give, as the real BIOS has 1280, so reading the file later
    // tells whether a run wrote it.
    ASSERT_TRUE(writeBytes(work + "/BIOS", {'o', 'l', 'd'}));
  }

  void expectRun(const RunCase& c) {
    SCOPED_TRACE(c.label);
    startRun();
    const RunResult result = run(c.args);
    EXPECT_EQ(result.status, c.status);
    if (c.out == kListing) {
      // rfind from position 0 can match only at the front, so this asks for the first line and
      // lets anything follow it.
      EXPECT_EQ(result.out.rfind("BIOS: 1280 bytes from track 0 (C 0 H 0 R 5)\n", 0), 0u);
    } else {
      EXPECT_EQ(result.out, c.out);
    }
    EXPECT_EQ(result.err, c.err);
    // The image stays in work after a run, so the tables leave it out; sorting lets them name the
    // files in any order.
    std::vector<std::string> expected = c.files;
    expected.push_back("g.d88");
    EXPECT_EQ(listDir(work), sortedNames(expected));
    // A run that fails must leave the old BIOS, also under -k, where the other files are written
    // beside it. Status 0 gets no such check, since a cut into work may replace the file.
    if (c.status == 1) {
      EXPECT_EQ(output("BIOS"), "old");
    }
  }
};

TEST_F(CommandLineTest, AnOptionIsHonouredAfterTheImageAndAfterTheMode) {
  // Each case expects something that would differ if the late option were ignored. After -- the
  // word -q is no longer an option, so there the lines of cutOutput are expected.
  const RunCase cases[] = {
      {"-k after the image",
       {"g.d88", "-k", "-q", "--disk=1"},
       1,
       "",
       "d88cut: not writing BIOS: it already exists\n",
       allNames()},
      {"--list after the image", {"g.d88", "--list", "-q"}, 0, kListing, "", {"BIOS"}},
      {"--directory after the mode",
       {"g.d88", "0", "--directory=out", "-q"},
       0,
       "",
       "",
       {"BIOS", "out"}},
      {"--disk after the image",
       {"g.d88", "--disk=5"},
       1,
       "",
       "d88cut: no disk 5 in g.d88, which holds 2 disks\n",
       {"BIOS"}},
      {"--per-disk after the mode",
       {"g.d88", "1", "--per-disk", "-q"},
       0,
       "",
       "",
       {"BIOS", "disk-00", "disk-01"}},
      {"an unknown option after the image",
       {"g.d88", "--bogus"},
       1,
       "",
       std::string("d88cut: unknown option --bogus\n") + kUsage,
       {"BIOS"}},
      {"-1 is a mode", {"g.d88", "-1", "-q"}, 0, "", "", allNames()},
      {"-- ends the options", {"g.d88", "--", "-q"}, 0, cutOutput(), "", allNames()},
      {"--mode with one image", {"--mode=2", "g.d88"}, 0, "", "", {"BIOS"}},
  };
  for (const RunCase& c : cases) expectRun(c);
}

TEST_F(CommandLineTest, ShortOptionsBundleAsGetoptBundlesThem) {
  // C takes the rest of its bundle as its value, as in -Cout, or else the next word, as in -qC
  // out; with neither, the run is refused. One unknown letter refuses the whole bundle, so -lqx
  // prints no listing although l and q are known.
  const RunCase cases[] = {
      {"-lq", {"-lq", "g.d88"}, 0, kListing, "", {"BIOS"}},
      {"-ql after the image", {"g.d88", "-ql"}, 0, kListing, "", {"BIOS"}},
      {"-kq",
       {"-kq", "g.d88", "--disk=1"},
       1,
       "",
       "d88cut: not writing BIOS: it already exists\n",
       allNames()},
      {"-qC DIR", {"-qC", "out", "g.d88"}, 0, "", "", {"BIOS", "out"}},
      {"-CDIR", {"g.d88", "-Cout", "-q"}, 0, "", "", {"BIOS", "out"}},
      {"-- ends them: the mode", {"-q", "g.d88", "--", "-lq"}, 0, "", "", allNames()},
      {"an unknown letter",
       {"-lqx", "g.d88"},
       1,
       "",
       std::string("d88cut: unknown option -x in -lqx\n") + kUsage,
       {"BIOS"}},
      {"an unknown letter after the image",
       {"g.d88", "-kz"},
       1,
       "",
       std::string("d88cut: unknown option -z in -kz\n") + kUsage,
       {"BIOS"}},
      {"no value for the last letter",
       {"g.d88", "-qC"},
       1,
       "",
       std::string("d88cut: option -C needs an argument\n") + kUsage,
       {"BIOS"}},
  };
  for (const RunCase& c : cases) expectRun(c);

  // Whatever else it holds, a bundle with l writes nothing, before the
  // image or after it.
  for (const std::vector<std::string>& bundle :
       std::vector<std::vector<std::string>>{{"-lk"},
                                             {"-kl"},
                                             {"-qkl"},
                                             {"-lC", "out"},
                                             {"-lCout"},
                                             {"-qlCout"},
                                             {"-lz"},
                                             {"-kqlC"},
                                             {"-l1"},
                                             {"-lh1"}}) {
    for (const bool imageFirst : {false, true}) {
      SCOPED_TRACE(bundle[0] + (imageFirst ? " after the image" : ""));
      startRun();
      std::vector<std::string> args = bundle;
      // args is a copy, so the bundle is intact for the second round: -lC out g.d88 comes first,
      // then g.d88 -lC out.
      args.insert(imageFirst ? args.begin() : args.end(), "g.d88");
      // The result is dropped because these runs end differently: -lCout is a plain listing, -lz
      // has an unknown letter, and in -kqlC with the image last, C takes g.d88 as its value and no
      // image is left.
      run(args);
      // A folder named out would show here too, so a listing must not even create the folder that
      // C names.
      EXPECT_EQ(listDir(work), (std::vector<std::string>{"BIOS", "g.d88"}));
      EXPECT_EQ(output("BIOS"), "old");
    }
  }
}

// The regular files under folder, by their paths inside it.
std::map<std::string, std::string> filesUnder(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // Folders are passed over, so an empty one leaves no trace in the map and a test has to look
    // for it separately.
    if (!entry.is_regular_file()) continue;
    // The generic form has / between its parts on every platform, which callers rely on when they
    // split a key.
    files[fs::relative(entry.path(), folder).generic_string()] =
        readFileText(entry.path().string());
  }
  return files;
}

// Each case runs the listing words first, then the same words without the listing option in the
// same folder, and holds what the listing said against what the cut did. The listing has to come
// first, so that it sees the folder as the cut will find it.
TEST_F(CommandLineTest, ListingWordsWriteNothingAndForeseeTheRunOfTheSameWordsWithoutThem) {
  struct Case {
    std::vector<std::string> listing, cut;
  } cases[] = {
      {{"-l", "g.d88"}, {"g.d88"}},
      {{"-lq", "-k", "g.d88", "1"}, {"-q", "-k", "g.d88", "1"}},
      {{"g.d88", "h.d88", "-qlC", "out"}, {"g.d88", "h.d88", "-qC", "out"}},
      {{"--list", "-C", "out", "--mode=1", "g.d88"}, {"-C", "out", "--mode=1", "g.d88"}},
      {{"-klCout", "g.d88", "1"}, {"-kCout", "g.d88", "1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listing[0] + " " + c.listing[1]);
    startRun();
    // Only the third case names h.d88; in the others it is a bystander, and a change to it would
    // show up in written.
    writeImageAt("h.d88", {standardDisk(true)});
    // A folder of this name keeps a cut into out itself from writing a file there. With two images
    // the files go to out/g and out/h, where it is not in the way.
    ASSERT_TRUE(fs::create_directories(work + "/out/OPMDRV"));
    const std::map<std::string, std::string> before = filesUnder(work);
    const RunResult listing = run(c.listing);
    EXPECT_EQ(filesUnder(work), before);
    EXPECT_TRUE(fs::is_directory(work + "/out/OPMDRV"));
    const RunResult result = run(c.cut);
    EXPECT_EQ(listing.status, result.status);
    const FileFates listed = listedFates(listing.out);
    // The listing tells its refusals on stdout and the cut on stderr; both must name the same
    // files.
    EXPECT_EQ(listed.refused, runFates(result.err).refused);
    // Each image's files are its own, and only those the listing named.
    std::set<std::string> written;
    for (const auto& [path, bytes] : filesUnder(work)) {
      // The last part of the path picks the expected bytes: out/g/BIOS is held against the
      // contents of BIOS.
      const std::string name = path.substr(path.rfind('/') + 1);
      // Written means new or changed: BIOS counts when "old" gives way to its cut bytes, and does
      // not under -k. The count test stands first because at throws for a path that before lacks.
      if (before.count(path) == 0 || bytes != before.at(path)) written.insert(joined(path));
      if (before.count(path) == 0) {
        EXPECT_EQ(bytes, fileContents(name)) << path;
      }
    }
    EXPECT_EQ(written, listed.written);
  }
}

// An image of the run that stands under an output name of another image
// is neither written over nor listed as written.
TEST_F(CommandLineTest, NoImageOfTheRunIsWrittenOverByTheFilesOfAnother) {
  // Two images mean a folder each, so the MA005 of a.d88 would go to a/MA005, which is where the
  // second image lies. As a.d88 comes first, writing it would destroy the second image before its
  // turn.
  writeImageAt("a.d88", {standardDisk(true)});
  ASSERT_TRUE(makeDir(work + "/a"));
  writeImageAt("a/MA005", {standardDisk(true)});
  const std::string image = output("a/MA005");
  const std::string reason = "it is an image this run reads\n";
  const RunResult listing = run({"-lq", "a.d88", "a/MA005"});
  EXPECT_EQ(listing.status, 1);
  EXPECT_NE(listing.out.find(joined("a/MA005") +
                             ": 1792 bytes from track 71 (C 35 H 1 R 7), not written: " + reason),
            std::string::npos)
      << listing.out;
  const RunResult result = run({"-q", "a.d88", "a/MA005"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "d88cut: not writing " + joined("a/MA005") + ": " + reason);
  EXPECT_EQ(output("a/MA005"), image);
  // The second image is still cut whole, into the folder its own name gives: MA005 in work, not in
  // a.
  EXPECT_EQ(listDir(work + "/MA005"), allNames());
}

TEST_F(CommandLineTest, SeveralImagesGoEachIntoAFolderNamedAfterIt) {
  writeImageAt("a.d88", {standardDisk(true)});
  writeImageAt("b.D88", {standardDisk(true)});
  writeImageAt("c.d88", {standardDisk(true)});
  // The extension is dropped whatever the case of its letters, so b.D88 goes to out/b. Each
  // image's lines follow a header, with a blank line between images.
  const RunResult two = run({"-C", "out", "a.d88", "b.D88"});
  EXPECT_EQ(two.status, 0);
  EXPECT_EQ(two.out,
            "a.d88:\n" + cutOutput(joined("out/a/")) + "\nb.D88:\n" + cutOutput(joined("out/b/")));
  EXPECT_EQ(two.err, "");
  EXPECT_EQ(listDir(work + "/out"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(listDir(work + "/out/b"), allNames());
  EXPECT_EQ(output("out/b/MB014"), fileContents("MB014"));

  // Three, as a shell glob gives them, with the mode for each and folders
  // per disk; the headers and lines alone are left out.
  const RunResult three = run({"--mode=1", "-q", "--per-disk", "a.d88", "b.D88", "c.d88"});
  EXPECT_EQ(three.status, 0);
  EXPECT_EQ(three.out + three.err, "");
  for (const char* folder : {"a", "b", "c"}) {
    SCOPED_TRACE(folder);
    // The folder per disk appears even for an image of one disk, and no files are put beside it.
    EXPECT_EQ(listDir(work + "/" + folder), std::vector<std::string>{"disk-00"});
    EXPECT_EQ(listDir(work + "/" + folder + "/disk-00"), allNames());
  }
}

TEST_F(CommandLineTest, ImagesWhoseNamesGiveOneFolderAreKeptApart) {
  ASSERT_TRUE(makeDir(work + "/x"));
  writeImageAt("a.d88", {standardDisk(true)});
  writeImageAt("x/A.d88", {standardDisk(true)});
  writeImageAt("a-2.d88", {standardDisk(true)});
  writeImageAt("x/a", {standardDisk(true)});
  // Names are compared without regard to case. a.d88 takes a; x/A.d88 finds A taken and becomes
  // A-2; a-2.d88 then finds its stem taken by A-2 and becomes a-2-2; x/a finds both a and a-2
  // taken and becomes a-3. The folders thus stay apart on a file system that ignores case, too.
  const RunResult result = run({"-q", "-C", "out", "a.d88", "x/A.d88", "a-2.d88", "x/a"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  // In the order given: each takes its stem, or the first free "-N" after it.
  EXPECT_EQ(listDir(work + "/out"), (std::vector<std::string>{"A-2", "a", "a-2-2", "a-3"}));
  for (const std::string& folder : listDir(work + "/out")) {
    SCOPED_TRACE(folder);
    EXPECT_EQ(listDir(work + "/out/" + folder), allNames());
  }
}

TEST_F(CommandLineTest, AFailingImageIsReportedAndTheRunGoesOn) {
  writeImageAt("a.d88", {standardDisk(true)});
  ASSERT_TRUE(writeBytes(work + "/notes.txt", {'h', 'i', '\n'}));
  writeImageAt("c.d88", {standardDisk(true)});
  const RunResult result =
      run({"-C", "out", "a.d88", "notes.txt", "gone.d88", "c.d88", "--disk=0"});
  EXPECT_EQ(result.status, 1);
  // An image that fails keeps its header with nothing under it, so stdout still shows the images
  // in the order given, while the reasons go to stderr.
  EXPECT_EQ(result.out, "a.d88:\n" + cutOutput(joined("out/a/")) +
                            "\nnotes.txt:\n\ngone.d88:\n\nc.d88:\n" + cutOutput(joined("out/c/")));
  EXPECT_EQ(result.err, "d88cut: notes.txt holds no D88 disk\n" + std::string(kCannotOpenLine) +
                            "d88cut: gone.d88: " + fileErrorText(ENOENT) + "\n");
  // An image that gives no file leaves no folder.
  EXPECT_EQ(listDir(work + "/out"), (std::vector<std::string>{"a", "c"}));
}

TEST_F(CommandLineTest, ASecondArgumentIsTheModeUnlessItNamesAFile) {
  // Without a mode, an unlabelled disk gives only the message that no disk carries the label, so
  // the full set of names below proves that 1 was read as a mode.
  writeImageAt("a.d88", {standardDisk(false)});
  writeImageAt("1", {standardDisk(true)});
  // "1" names a file but is a mode spelling: mode 1 for a.d88.
  RunResult result = run({"-q", "a.d88", "1"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(listDir(work), sortedNames([] {
              std::vector<std::string> names = allNames();
              names.push_back("1");
              names.push_back("a.d88");
              return names;
            }()));
  // A word that names nothing and looks like no file name is the mode as
  // always; a mode spelling and more words is no run.
  clearWork();
  writeImageAt("a.d88", {standardDisk(true)});
  result = run({"-q", "a.d88", "none"});
  EXPECT_EQ(result.status, 0);
  // The 34 entries are a.d88 and 33 beside it.
  EXPECT_EQ(listDir(work).size(), 34u);
  // work still holds the files of the run before, so only the status and the message are checked.
  result = run({"a.d88", "1", "a.d88"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, kUsage);
}

TEST_F(CommandLineTest, AMissingImageAmongSeveralIsNamedAndTheOthersAreCut) {
  // Asked of fileErrorText instead of spelled out, so the test does not depend on how ENOENT is
  // worded.
  const std::string noFile = fileErrorText(ENOENT);
  const auto missing = [&](const std::string& name) {
    // The parentheses make the right side a std::string first; without them two character arrays
    // would be added, which does not compile.
    return kCannotOpenLine + ("d88cut: " + name + ": " + noFile + "\n");
  };
  // The folder is fixed as out/a/, so this serves only for a.d88.
  const auto cut = [](const std::string& name) {
    return name + ":\n" + cutOutput(joined("out/a/"));
  };
  // The second of two words counts as an image, even a missing one, when it looks like a file
  // name: here by an extension, a slash or a backslash. The bare word none is an image only
  // because c.d88 follows it; after a.d88 alone it would be the mode.
  struct Case {
    const char* label;
    std::vector<std::string> images;
    std::string out, err;
    std::vector<std::string> folders;  // in out/
  } cases[] = {
      {"the second of two",
       {"a.d88", "missing.d88"},
       cut("a.d88") + "\nmissing.d88:\n",
       missing("missing.d88"),
       {"a"}},
      {"a path", {"a.d88", "sub/x"}, cut("a.d88") + "\nsub/x:\n", missing("sub/x"), {"a"}},
      {"a Windows path",
       {"a.d88", "sub\\x"},
       cut("a.d88") + "\nsub\\x:\n",
       missing("sub\\x"),
       {"a"}},
      {"the first of two",
       {"missing.d88", "a.d88"},
       "missing.d88:\n\n" + cut("a.d88"),
       missing("missing.d88"),
       {"a"}},
      {"the middle of three",
       {"a.d88", "missing.d88", "c.d88"},
       cut("a.d88") + "\nmissing.d88:\n\nc.d88:\n" + cutOutput(joined("out/c/")),
       missing("missing.d88"),
       {"a", "c"}},
      {"a bare word with more after it",
       {"a.d88", "none", "c.d88"},
       cut("a.d88") + "\nnone:\n\nc.d88:\n" + cutOutput(joined("out/c/")),
       missing("none"),
       {"a", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The cases share the folder out, and what one of them cut would be counted for the next.
    clearWork();
    writeImageAt("a.d88", {standardDisk(true)});
    writeImageAt("c.d88", {standardDisk(true)});
    std::vector<std::string> args = {"-C", "out"};
    args.insert(args.end(), c.images.begin(), c.images.end());
    const RunResult result = run(args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(listDir(work + "/out"), c.folders);
    EXPECT_EQ(listDir(work + "/out/a"), allNames());
  }
}

TEST_F(CommandLineTest, AFileWithNoDiskIsSaidToHoldNone) {
  struct Case {
    const char* label;
    Bytes bytes;
  } cases[] = {
      {"text", {'h', 'e', 'l', 'l', 'o', '\n'}},
      {"gzip", {0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03}},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(writeBytes(work + "/x.d88", c.bytes));
    const RunResult result = run({"x.d88"});
    // Finding no disk in a single image does not fail the run, and a single image gets no header,
    // so stdout stays empty.
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "d88cut: x.d88 holds no D88 disk\n");
  }
}

TEST_F(CommandLineTest, ControlBytesInAPathAreShownEscaped) {
  if (!kNamesAreBytes) GTEST_SKIP() << "Windows names hold no control characters";
  // The hex escape ends at [, which is no hex digit; in the name gone\x7f.d88 further down, the
  // dot does the same.
  const std::string name = "a\x1b[2J\n.d88";
  writeImageAt(name, {standardDisk(false)});
  RunResult result = run({name});
  EXPECT_EQ(result.status, 0);
  // The second showing of the name uses the shell's $'...' quoting, which turns \x1B back into the
  // byte, so the suggested command can be pasted and still names the file.
  EXPECT_EQ(result.err,
            "d88cut: no disk of a\\x1B[2J\\x0A.d88 carries the label \"RIV3 A-DISK\" (d88info "
            "$'a\\x1B[2J\\x0A.d88' shows why)\n");
  result = run({"gone\x7f.d88"});
  EXPECT_EQ(result.err, std::string(kCannotOpenLine) +
                            "d88cut: gone\\x7F.d88: " + fileErrorText(ENOENT) + "\n");
  writeImageAt("b.d88", {standardDisk(true)});
  // Only the shown path is escaped: the folder is made with the real tab, and listDir finds it
  // under that name.
  result = run({"-C", "o\tut", "b.d88"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, cutOutput(joined("o\\x09ut/")));
  EXPECT_EQ(listDir(work + "/o\tut"), allNames());
}

}  // namespace
