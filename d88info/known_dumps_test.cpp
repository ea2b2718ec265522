// d88info --dat end to end: images and disks matched against lists of both
// forms the test writes, by SHA-1 or by CRC32 and size, whole files and
// disks, the write-protect variant, a combined file of listed disks; the
// summary's totals and JSON; and the lists that cannot be used, or only in
// part.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "builder/d88_builder.h"
#include "testing/test_support.h"

namespace {

// The disks of the cases; their hashes (from Python's zlib and hashlib)
// stand in the lists below.
DiskSpec gameDisk(int which) { return idSectorDisk(which == 2); }
// Differs from gameDisk(1) in the name alone: both start from idSectorDisk(false). That is enough
// to give the disk hashes of its own, so it needs its own list entry to be known.
DiskSpec namedDisk(const char* name) {
  DiskSpec disk = idSectorDisk(false);
  disk.name = name;
  return disk;
}
// Works on its own copy of the disk. The lists hold the hashes of the unprotected form, so a disk
// passed through here can only match as one whose write protection differs.
DiskSpec writeProtected(DiskSpec disk) {
  disk.writeProtect = 0x10;
  return disk;
}

// A software list: game2 is two disks, listed one by one (a size may be
// hexadecimal).
const char kSoftwareList[] = R"(<?xml version="1.0"?>
<softwarelist name="testlist" description="Test disks">
  <software name="game2">
    <description>Game Two</description>
    <part name="flop1" interface="floppy_5_25">
      <dataarea name="flop" size="960">
        <rom name="g2a.d88" size="960" crc="ea97fb83" sha1="3bf7b23d4c6e5471badb9546ecbe9611750ad6a9"/>
      </dataarea>
    </part>
    <part name="flop2" interface="floppy_5_25">
      <dataarea name="flop" size="0x3c0">
        <rom name="g2b.d88" size="0x3C0" crc="6861f5a2" sha1="ce8126c8a684c630c8de25113c7e695a2457c690"/>
      </dataarea>
    </part>
  </software>
</softwarelist>
)";

// A Logiqx datafile: a whole combined file, a disk known by CRC32 alone,
// and an entry with the CRC32 and size of namedDisk("NOBODY") but another
// SHA-1: it must not match.
const char kDatafile[] = R"(<?xml version="1.0"?>
<datafile>
  <header><name>Test Dat</name><description>d</description></header>
  <game name="whole">
    <rom name="whole.d88" size="1923" crc="de8c5e8e" md5="54a62ec55b929b1599b82e2212fb49b2" sha1="730a989a61f42b8c58d8e3c09819880d1670364a"/>
  </game>
  <game name="crconly">
    <rom name="c.d88" size="960" crc="87f7e3d3"/>
  </game>
  <game name="othersha">
    <rom name="n.d88" size="960" crc="7d9a14ae" sha1="0000000000000000000000000000000000000000"/>
  </game>
</datafile>
)";

// std::getline drops the line ends, and a newline at the very end of the text adds no empty line,
// so the number of lines can be compared exactly.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The report's lines that say what is known.
std::vector<std::string> matchLines(const std::string& report) {
  std::vector<std::string> lines;
  for (const std::string& line : linesOf(report)) {
    // The indentation is skipped for the comparison only. The line is kept with it, since it tells
    // the image's own line (flush left) from those of its disks (two spaces).
    const std::size_t text = line.find_first_not_of(' ');
    // Compared at the first word, so "known" also takes in "known by CRC32: ..." and "known, write
    // protection differs: ...", while "unknown" and "partly known" need tests of their own.
    if (line.compare(text, 5, "known") == 0 || line.compare(text, 7, "unknown") == 0 ||
        line.compare(text, 12, "partly known") == 0) {
      lines.push_back(line);
    }
  }
  return lines;
}

// Each test gets a scratch folder with both lists in it and runs the real program there, so paths
// in arguments and in expected messages are relative to that folder.
class KnownDumpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(makeDir(dir.file("lists")));
    ASSERT_TRUE(writeText("lists/soft.xml", kSoftwareList));
    ASSERT_TRUE(writeText("lists/test.dat", kDatafile));
    // Neither .xml nor .dat. If a folder's other files were read as lists, this one would fail as
    // XML and every run with "--dat lists" would fail with it.
    ASSERT_TRUE(writeText("lists/notes.txt", "not a list"));
  }
  bool writeText(const std::string& name, const std::string& text) {
    return writeBytes(dir.file(name), Bytes(text.begin(), text.end()));
  }
  RunResult run(std::vector<std::string> args) {
    args.insert(args.begin(), "d88info");
    return runProgram(D88INFO_BINARY, args, dir.path());
  }

  ScratchDir dir;
};

// Each case writes one image, reports it with the two lists named singly, then again with their
// folder, and compares only the lines about matches.
TEST_F(KnownDumpsTest, SaysWhichListedDumpEachImageAndDiskIs) {
  struct Case {
    const char* label;
    std::vector<DiskSpec> disks;
    // They change the hashes of the whole file but not those of its disks. Two disks of 960 bytes
    // and "xyz" make 1923 bytes, the size listed for whole.d88, so that case matches as a file
    // where the same disks without them match only disk by disk.
    Bytes after;  // bytes past the last disk
    // The image's line first, then one indented line for each disk, in the order of the file.
    std::vector<std::string> lines;
  } cases[] = {
      {"a combined file of a game's listed disks",
       {gameDisk(1), gameDisk(2)},
       {},
       {"known: testlist: game2's disks 1-2 in one file", "  known: testlist: game2: g2a.d88",
        "  known: testlist: game2: g2b.d88"}},
      {"a whole file listed as such",
       {gameDisk(1), gameDisk(2)},
       {'x', 'y', 'z'},
       {"known: Test Dat: whole: whole.d88", "  known: testlist: game2: g2a.d88",
        "  known: testlist: game2: g2b.d88"}},
      {"a disk listed by its CRC32 alone",
       {namedDisk("ONLY CRC")},
       {},
       {"known by CRC32: Test Dat: crconly: c.d88", "  known by CRC32: Test Dat: crconly: c.d88"}},
      {"a disk whose write protection differs from the list's",
       {writeProtected(gameDisk(2))},
       {},
       {"known, write protection differs: testlist: game2: g2b.d88",
        "  known, write protection differs: testlist: game2: g2b.d88"}},
      {"the same, listed by CRC32",
       {writeProtected(namedDisk("ONLY CRC"))},
       {},
       {"known by CRC32, write protection differs: Test Dat: crconly: c.d88",
        "  known by CRC32, write protection differs: Test Dat: crconly: c.d88"}},
      {"every disk known, of two games",
       {gameDisk(1), namedDisk("ONLY CRC")},
       {},
       {"known: every disk, of more than one game", "  known: testlist: game2: g2a.d88",
        "  known by CRC32: Test Dat: crconly: c.d88"}},
      {"one disk of two known",
       {gameDisk(2), namedDisk("NOBODY")},
       {},
       {"partly known: 1 of 2 disks", "  known: testlist: game2: g2b.d88", "  unknown"}},
      // Its CRC32 and size are listed with another SHA-1.
      {"nothing known", {namedDisk("NOBODY")}, {}, {"unknown", "  unknown"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Bytes bytes = buildImage(c.disks);
    bytes.insert(bytes.end(), c.after.begin(), c.after.end());
    // Every case overwrites the same a.d88, so the command line stays the same and only the
    // contents differ.
    ASSERT_TRUE(writeBytes(dir.file("a.d88"), bytes));
    // soft.xml before test.dat is also the order of their names, in which a folder is read. The
    // two runs can therefore be compared byte for byte below.
    const RunResult result = run({"--dat", "lists/soft.xml", "--dat", "lists/test.dat", "a.d88"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(matchLines(result.out), c.lines) << result.out;
    // A folder reads every .xml and .dat in it, the same.
    EXPECT_EQ(run({"--dat", "lists", "a.d88"}).out, result.out);
  }
}

TEST_F(KnownDumpsTest, JsonCarriesTheMatch) {
  ASSERT_TRUE(writeBytes(dir.file("a.d88"), buildImage({gameDisk(1), gameDisk(2)})));
  const RunResult result = run({"--json", "--dat", "lists", "a.d88"});
  EXPECT_EQ(result.status, 0);
  const nlohmann::json report = nlohmann::json::parse(result.out);
  // Compared as parsed values: the order of the members and the spacing do not matter, but a
  // member missing or added fails the test. The numbers in "disks" are places in the game's list
  // and begin at 1.
  EXPECT_EQ(report["match"], nlohmann::json::parse(R"({"status": "disks_known",
      "list": "testlist", "game": "game2", "disks": [1, 2]})"));
  // Index 1 is the second disk of the file, here the one listed as g2b.d88.
  EXPECT_EQ(report["disks"][1]["match"], nlohmann::json::parse(R"({"status": "known",
      "list": "testlist", "game": "game2", "rom": "g2b.d88", "by": "sha1",
      "write_protection_differs": false})"));
  // Matching by SHA-1 needs the hashes, but without --hash the report must not show them.
  EXPECT_FALSE(report.contains("hash"));
}

TEST_F(KnownDumpsTest, TheSummaryCountsWhatIsKnown) {
  ASSERT_TRUE(makeDir(dir.file("coll")));
  ASSERT_TRUE(writeBytes(dir.file("coll/a.d88"), buildImage({gameDisk(1), gameDisk(2)})));
  ASSERT_TRUE(writeBytes(dir.file("coll/b.d88"), buildImage({namedDisk("NOBODY")})));
  ASSERT_TRUE(writeBytes(dir.file("coll/c.d88"), buildImage({gameDisk(2), namedDisk("NOBODY")})));
  // With one thread or three, the lines must come in the same order, whichever image is finished
  // first.
  for (const char* jobs : {"1", "3"}) {
    SCOPED_TRACE(jobs);
    const RunResult text = run({"-r", "--summary", "-j", jobs, "--dat", "lists", "coll"});
    EXPECT_EQ(text.status, 0);
    // The label's disk is counted from 0 and the game's disks from 1: gameDisk(2) carries the
    // label, as disk 1 of a.d88 and as disk 0 of c.d88, while the match says "disks 1-2". Those
    // two images make the "2 with the label".
    EXPECT_EQ(text.out,
              joined("coll/a.d88") +
                  ": 2 disks, label: disk 1, notes: 0, known: testlist: game2's disks 1-2 "
                  "in one file\n" +
                  joined("coll/b.d88") + ": 1 disk, label: none, notes: 0, unknown\n" +
                  joined("coll/c.d88") +
                  ": 2 disks, label: disk 0, notes: 0, partly known: 1 of 2 disks\n"
                  "3 images read, 2 with the label, 0 files skipped, 0 errors\n"
                  "1 known, 1 unknown, 1 partly known\n");

    const RunResult json = run({"-r", "--summary", "--json", "-j", jobs, "--dat", "lists", "coll"});
    const std::vector<std::string> lines = linesOf(json.out);
    // Three images and the line of totals.
    ASSERT_EQ(lines.size(), 4U);
    // The third line is c.d88's: its first disk is g2b.d88 and its second is not listed.
    const nlohmann::json c = nlohmann::json::parse(lines[2]);
    EXPECT_EQ(c["match"]["status"], "partly_known");
    EXPECT_EQ(c["disk_matches"][0]["rom"], "g2b.d88");
    EXPECT_EQ(c["disk_matches"][1]["status"], "unknown");
    const nlohmann::json totals = nlohmann::json::parse(lines[3])["totals"];
    EXPECT_EQ(totals["known"], 1);
    EXPECT_EQ(totals["unknown"], 1);
    EXPECT_EQ(totals["partly_known"], 1);
  }
}

// A list that cannot be read stops the run before any image is read; one
// with entries it cannot use names them (the first three, then a count)
// and the rest is used.
TEST_F(KnownDumpsTest, BadLists) {
  ASSERT_TRUE(writeBytes(dir.file("a.d88"), buildImage({gameDisk(2)})));
  // A usable entry for the disk in a.d88, by SHA-1 alone. Put after the bad entries, it shows that
  // reading goes on past them, and it keeps the warning that nothing of the list is used from
  // appearing.
  const std::string rom =
      R"(<rom name="g2b.d88" size="960" sha1="ce8126c8a684c630c8de25113c7e695a2457c690"/>)";
  struct Case {
    const char* label;
    std::string list;
    // 1 when the list cannot be read at all; 0 when entries were merely left out, which gives
    // warnings but still a report.
    int status;
    // The whole of the error output, so a warning too many fails as surely as one missing.
    std::string err;
  } cases[] = {
      {"not well-formed", "<softwarelist>\n<software name=\"a\">\n</softwarelist>\n", 1,
       "d88info: cannot read the list bad.xml: line 3, column 3: mismatched tag\n"},
      {"no XML at all", "", 1,
       "d88info: cannot read the list bad.xml: line 1, column 1: no element found\n"},
      {"no entry with a hash",
       "<softwarelist name=\"s\"><software name=\"a\"><rom name=\"r\" size=\"1\"/></software>"
       "</softwarelist>",
       0,
       "d88info: bad.xml: line 1: a: r has no CRC32 or SHA-1, not used\n"
       "d88info: bad.xml: no entry with a name, a size and a CRC32 or SHA-1: nothing of it used\n"},
      {"entries without a name or size, five of them",
       "<datafile><game name=\"a\">\n<rom size=\"1\" crc=\"00000000\"/>\n"
       "<rom name=\"nosize\" crc=\"00000000\"/>\n<rom name=\"big\" size=\"x\" crc=\"00000000\"/>\n"
       "<rom name=\"badcrc\" size=\"1\" crc=\"0000\"/>\n<rom size=\"1\"/>\n" +
           rom + "</game></datafile>",
       0,
       "d88info: bad.xml: line 2: a: a file without a name in the list, not used\n"
       "d88info: bad.xml: line 3: a: nosize has no size, not used\n"
       "d88info: bad.xml: line 4: a: big has a size that is no number, not used\n"
       "d88info: bad.xml: 2 more entries not used\n"},
      {"one entry past the named ones",
       "<datafile><game name=\"a\">\n<rom size=\"1\" crc=\"00000000\"/>\n"
       "<rom name=\"nosize\" crc=\"00000000\"/>\n<rom name=\"big\" size=\"x\" crc=\"00000000\"/>\n"
       "<rom size=\"1\"/>\n" +
           rom + "</game></datafile>",
       0,
       "d88info: bad.xml: line 2: a: a file without a name in the list, not used\n"
       "d88info: bad.xml: line 3: a: nosize has no size, not used\n"
       "d88info: bad.xml: line 4: a: big has a size that is no number, not used\n"
       "d88info: bad.xml: 1 more entry not used\n"},
      {"an entry listed again with other hashes",
       "<datafile><game name=\"a\">\n" + rom + "\n" +
           R"(<rom name="g2b.d88" size="960" crc="12345678"/>)" + "\n" + rom + "</game></datafile>",
       0,
       "d88info: bad.xml: line 3: a: g2b.d88 listed again with other hashes (first at line 2), "
       "not used\n"},
  };
  // The counts follow from three named problems: five bad entries leave "2 more entries", four
  // leave "1 more entry". In the last case the third entry repeats the first exactly and is
  // dropped without a word; only the second, whose hashes differ, is reported.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(writeText("bad.xml", c.list));
    const RunResult result = run({"--dat", "bad.xml", "a.d88"});
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, c.err);
    // Nothing is read when the list fails; otherwise the image is reported.
    EXPECT_EQ(result.out.empty(), c.status != 0);
  }
  // A path that does not exist is taken as a file rather than a folder, so the message is the one
  // for a list that cannot be opened, with the system's reason.
  const RunResult missing = run({"--dat", "none.xml", "a.d88"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "d88info: cannot open the list none.xml: No such file or directory\n");
  EXPECT_EQ(missing.out, "");
  // A folder without lists is an error too: going on would report every image as unknown.
  ASSERT_TRUE(makeDir(dir.file("empty")));
  const RunResult empty = run({"--dat", "empty", "a.d88"});
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.err, "d88info: no .xml or .dat list in empty\n");
}

}  // namespace
