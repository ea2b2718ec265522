// d88info end to end: the report of built images, byte for byte, its JSON
// parsed back, and its errors.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "builder/d88_builder.h"
#include "platform/system_error.h"
#include "testing/test_support.h"

namespace {

// What bytes 240-251 of sectorContent(0, 1) look like, escaped.
const char kUnlabelledBytes[] = "\\xFD\\xFE\\xFF\\x00\\x01\\x02\\x03\\x04\\x05\\x06\\x07\\x08";

// Runs the built d88info as a process of its own and judges it by exit status, standard output and
// standard error. The tests share one image path inside a scratch folder, so a later writeImage in
// the same test replaces the image of an earlier one.
class D88InfoTest : public ::testing::Test {
 protected:
  // The fatal assertion leaves just this helper, not the test that called it: after a failed write
  // the test goes on to run d88info and fails there as well.
  void writeImage(const std::vector<DiskSpec>& disks) {
    ASSERT_TRUE(writeBytes(image, buildImage(disks)));
  }
  // args are the words after the program name, which is put in front here as argv[0]. The program
  // runs in the scratch folder, so tests can pass relative paths such as "coll".
  RunResult run(std::vector<std::string> args) {
    args.insert(args.begin(), "d88info");
    return runProgram(D88INFO_BINARY, args, dir.path());
  }
  // The report of a one-disk image made of `disk`, without its first line.
  std::string reportOf(const DiskSpec& disk, const std::string& flag = "") {
    // The image is rewritten on each call, so a loop over cases starts from a fresh file. A report
    // is expected to succeed whatever the disk holds: irregularities are notes on standard output,
    // and standard error stays empty.
    writeImage({disk});
    const RunResult result = flag.empty() ? run({image}) : run({flag, image});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    // If the output has no newline, find gives npos, npos + 1 wraps to 0 and the whole output is
    // returned, so that the caller's comparison shows what was printed.
    return result.out.substr(result.out.find('\n') + 1);
  }

  // Must stay declared before image, whose initializer calls dir.file: members are initialized in
  // the order of their declaration.
  ScratchDir dir;
  std::string image = dir.file("image.d88");
};

// Each disk is a 688-byte header and one record of 16 + 256 bytes, 960 in all. Disk 1 therefore
// starts at offset 960 and the file has 1920 bytes.
TEST_F(D88InfoTest, TwoDisksWithTheLabelOnTheSecond) {
  DiskSpec first = idSectorDisk(false);
  first.name = "DATA";
  first.mediaType = 0x20;
  DiskSpec second = idSectorDisk(true);
  second.name = "SYSTEM";
  second.mediaType = 0x10;
  writeImage({first, second});
  const RunResult result = run({image});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out,
            image + ": 1920 bytes, 2 disks\n" +
                "disk 0 at offset 0: \"DATA\", media 0x20 (2HD), size 960, 1 of 164 tracks, "
                "1 sector, label: no, bytes 240-251 are \"" +
                kUnlabelledBytes + "\"\n" +
                "disk 1 at offset 960: \"SYSTEM\", media 0x10 (2DD), size 960, 1 of 164 "
                "tracks, 1 sector, label: yes\n");
}

// Every case starts from a disk that carries the label and breaks one thing about it, so the
// verdict must name that one cause. The label takes the 12 bytes 240-251 of the sector C 0 H 0 R 1
// N 1, hence the least length of 252.
TEST_F(D88InfoTest, SaysWhyADiskIsNotTakenByItsLabel) {
  struct Case {
    const char* label;
    void (*change)(DiskSpec&);
    std::string verdict;
  } cases[] = {
      {"no track 0",
       [](DiskSpec& d) {
         d.tracks[0].clear();
         // Track 1 gets a record, so that the disk still has a track and lacks only track 0.
         d.tracks[1] = standardTrack(1, 1);
       },
       "label: no, no track 0"},
      {"R 1 is N 2", [](DiskSpec& d) { d.tracks[0][0].n = 2; },
       "label: no, no sector C 0 H 0 R 1 N 1 on track 0 (R 1 is N 2)"},
      {"R 1 elsewhere",
       [](DiskSpec& d) {
         // Two records now have R 1 and neither is C 0 H 0 N 1: the copy is taken after C became
         // 1, and then gets N 3. The verdict has to list both, in the order of the track.
         d.tracks[0][0].c = 1;
         d.tracks[0].push_back(d.tracks[0][0]);
         d.tracks[0][1].n = 3;
       },
       "label: no, no sector C 0 H 0 R 1 N 1 on track 0 (R 1 is C 1 H 0 N 1, R 1 is C 1 H 0 N 3)"},
      {"no R 1", [](DiskSpec& d) { d.tracks[0][0].r = 2; },
       "label: no, no sector C 0 H 0 R 1 N 1 on track 0 (no R 1)"},
      {"200 bytes", [](DiskSpec& d) { d.tracks[0][0].data.resize(200); },
       "label: no, C 0 H 0 R 1 N 1 holds 200 bytes, fewer than 252"},
      {"byte 251 wrong", [](DiskSpec& d) { d.tracks[0][0].data[251] = '!'; },
       "label: no, bytes 240-251 are \"RIV3 A-DISK!\""},
      {"a quote and a backslash",
       [](DiskSpec& d) {
         // The first two bytes of the label become a quote and a backslash. Both must come out
         // with a backslash before them, while the NUL at byte 251 is shown as \x00.
         d.tracks[0][0].data[240] = '"';
         d.tracks[0][0].data[241] = '\\';
       },
       "label: no, bytes 240-251 are \"\\\"\\\\V3 A-DISK\\x00\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    DiskSpec disk = idSectorDisk(true);
    c.change(disk);
    const std::string report = reportOf(disk);
    const std::string firstLine = report.substr(0, report.find('\n'));
    // The verdict is the last thing on the disk line, so this compares everything from "label: "
    // to the end of the line. Were "label: " absent, substr would throw std::out_of_range and the
    // test would fail there.
    EXPECT_EQ(firstLine.substr(firstLine.find("label: ")), c.verdict);
  }
}

// Each case puts one kind of irregularity on a regular disk and expects one note that gives the
// number of records or tracks and the place of the first. Offsets follow from records of 272
// bytes: track 2 starts at 688 and track 3 at 688 + 6 * 272 = 2320, so record 4 of track 2 is at
// 688 + 3 * 272 = 1504.
TEST_F(D88InfoTest, NotesEachKindOfIrregularityOnce) {
  struct Case {
    const char* label;
    void (*change)(DiskSpec&);
    std::string note;
  } cases[] = {
      {"duplicated IDs",
       [](DiskSpec& d) {
         // Records 4 and 6 take the ID of record 2. The record seen first is not counted, so the
         // note says 2 and points at record 4.
         d.tracks[2][3].r = 2;
         d.tracks[2][5].r = 2;
       },
       "  note: 2 records repeat an ID seen earlier on their track (the first is read), first at "
       "track 2, record 4 (C 1 H 0 R 2 N 1), offset 1504\n"},
      {"shorter and longer than 128 << N",
       [](DiskSpec& d) {
         // One record is too short and one too long for N 1, whose length is 128 << 1 = 256. Both
         // fall under the same note, which gives the length of the first.
         d.tracks[2][0].data.resize(100);
         d.tracks[3][1].data.resize(300);
       },
       "  note: 2 records have a data length other than 128 << N, first at track 2, record 1 (C 1 "
       "H 0 R 1 N 1), offset 688: 100 bytes\n"},
      {"C and H of another track", [](DiskSpec& d) { d.tracks[3][1].c = 9; },
       "  note: 1 record has a C or H other than its track's, first at track 3, record 2 (C 9 H 1 "
       "R 2 N 1), offset 2592\n"},
      {"sector counts disagree", [](DiskSpec& d) { d.tracks[2][4].sectorCount = 9; },
       "  note: 1 track has records that disagree on the sector count, first at track 2, record 5 "
       "(C 1 H 0 R 5 N 1), offset 1776: 9, where the first record says 6\n"},
      {"track offset beyond the disk", [](DiskSpec& d) { d.trackOffset[7] = 0xFFFF0000u; },
       "  note: 1 track offset lies beyond the disk size (the track is read as absent), first at "
       "track 7, offset 4294901760\n"},
      // Fewer bytes after the disk than a header: no second disk is found.
      {"data past the disk's end", [](DiskSpec& d) { d.diskSize = 688 + 11 * 272 + 100; },
       "  note: 1 record runs past the end of the disk, first at track 3, record 6 (C 1 H 1 R 6 N "
       "1), offset 3680\n"
       "172 bytes past the end of the last disk\n"},
      {"a deleted-data mark", [](DiskSpec& d) { d.tracks[3][1].deletedMark = kDeletedDataMark; },
       "  note: 1 record carries the deleted-data mark, first at track 3, record 2 (C 1 H 1 R 2 N "
       "1), offset 2592\n"},
      {"status 0x10", [](DiskSpec& d) { d.tracks[2][0].status = kStatusDeletedData; },
       "  note: 1 record has status 0x10 (deleted data), first at track 2, record 1 (C 1 H 0 R 1 N "
       "1), offset 688\n"},
      {"status 0xA0",
       [](DiskSpec& d) {
         // The two records lie on different tracks: the count runs over the whole disk, and the
         // place is that of the lower track.
         d.tracks[2][1].status = kStatusIdCrcError;
         d.tracks[3][4].status = kStatusIdCrcError;
       },
       "  note: 2 records have status 0xA0 (ID CRC error), first at track 2, record 2 (C 1 H 0 R 2 "
       "N 1), offset 960\n"},
      {"status 0xB0", [](DiskSpec& d) { d.tracks[3][0].status = kStatusDataCrcError; },
       "  note: 1 record has status 0xB0 (data CRC error), first at track 3, record 1 (C 1 H 1 R 1 "
       "N 1), offset 2320\n"},
      {"status 0xE0", [](DiskSpec& d) { d.tracks[2][5].status = kStatusNoAddressMark; },
       "  note: 1 record has status 0xE0 (no address mark), first at track 2, record 6 (C 1 H 0 R "
       "6 "
       "N 1), offset 2048\n"},
      {"status 0xF0", [](DiskSpec& d) { d.tracks[3][5].status = kStatusNoDataMark; },
       "  note: 1 record has status 0xF0 (no data mark), first at track 3, record 6 (C 1 H 1 R 6 N "
       "1), offset 3680\n"},
      {"a status without a name", [](DiskSpec& d) { d.tracks[2][2].status = 0x01; },
       "  note: 1 record has a non-zero status without a name, first at track 2, record 3 (C 1 H 0 "
       "R 3 N 1), offset 1232: 0x01\n"},
      {"FM on an MFM disk",
       [](DiskSpec& d) {
         // Two of the twelve records are FM, so MFM is what the disk otherwise is, and the FM
         // records are the ones noted.
         d.tracks[3][2].density = kSingleDensity;
         d.tracks[3][3].density = kSingleDensity;
       },
       "  note: 2 records are FM (single density) on a disk that is otherwise MFM, first at track "
       "3, "
       "record 3 (C 1 H 1 R 3 N 1), offset 2864\n"},
      {"MFM on an FM disk",
       [](DiskSpec& d) {
         // All twelve records become FM and one is then set back, so that the majority is the
         // other way round and the single MFM record is the exception.
         for (int t : {2, 3}) {
           for (SectorRecord& r : d.tracks[t]) r.density = kSingleDensity;
         }
         d.tracks[2][4].density = kDoubleDensity;
       },
       "  note: 1 record is MFM (double density) on a disk that is otherwise FM, first at track 2, "
       "record 5 (C 1 H 0 R 5 N 1), offset 1776\n"},
      {"a density byte of neither", [](DiskSpec& d) { d.tracks[2][3].density = 0x01; },
       "  note: 1 record has a density byte other than 0x00 (MFM) and 0x40 (FM), first at track 2, "
       "record 4 (C 1 H 0 R 4 N 1), offset 1504: 0x01\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Tracks 2 and 3 are the two sides of cylinder 1, six records each, twelve in the run. The
    // case that shortens the disk size keeps eleven of them and 100 bytes of the last: it ends at
    // 688 + 2992 + 100 = 3780 of 3952 bytes, which leaves the 172 trailing bytes its note expects.
    DiskSpec disk;
    disk.tracks[2] = standardTrack(2, 6);
    disk.tracks[3] = standardTrack(3, 6);
    c.change(disk);
    const std::string report = reportOf(disk);
    // Everything after the disk line must equal the note, so a second note that the same change
    // set off would fail the case too.
    EXPECT_EQ(report.substr(report.find('\n') + 1), c.note);
  }
}

// Damage at the end of the file is a note and not an error: the status stays 0. The whole disk is
// 688 + 4 * 272 = 1776 bytes, and each case keeps the header and the first cut bytes after it.
TEST_F(D88InfoTest, AFileCutShortInItsLastTrack) {
  DiskSpec disk;
  disk.tracks[0] = standardTrack(0, 4);
  Bytes bytes = buildDisk(disk);
  // The note can give an ID only if the record's header is in the file. With 2 * 272 bytes kept
  // the file ends at 1232, where record 3 would start, so just its number is known. With 272 + 100
  // kept, record 2 has its 16-byte header and 84 of its 256 data bytes, and its ID is shown.
  struct Case {
    std::size_t cut;
    std::string note;
  } cases[] = {
      // The file ends after record 2: the header of record 3 is missing.
      {2 * 272,
       "  note: 1 record runs past the end of the file, first at track 0, record 3, offset "
       "1232\n"},
      // The file ends inside the data of record 2.
      {272 + 100,
       "  note: 1 record runs past the end of the file, first at track 0, record 2 (C 0 "
       "H 0 R 2 N 1), offset 960\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cut);
    ASSERT_TRUE(
        writeBytes(image, Bytes(bytes.begin(), bytes.begin() + 688 + static_cast<long>(c.cut))));
    const RunResult result = run({image});
    EXPECT_EQ(result.status, 0);
    // The notes are the first lines indented by two spaces; the + 1 drops the newline that ends
    // the disk line.
    EXPECT_EQ(result.out.substr(result.out.find("\n  ") + 1), c.note);
  }
}

TEST_F(D88InfoTest, NamesAreShownEscaped) {
  // The name field is 16 bytes, so the first name loses its last four characters. The second is
  // built with an explicit length because it holds a NUL: the name ends there, and nothing of what
  // follows is shown. It is not Shift_JIS because 0xE5 opens a two-byte character and the quote
  // after it cannot be the second byte.
  struct Case {
    std::string raw;
    std::string shown;
  } cases[] = {
      {"0123456789ABCDEFGHIJ", "\"0123456789ABCDEF\""},  // no NUL in 16 bytes
      {std::string("A\x01\xE5\"\\z\0hidden", 12), "\"A\\x01\\xE5\\\"\\\\z\" (not Shift_JIS)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    DiskSpec disk = idSectorDisk(true);
    disk.name = c.raw;
    const std::string report = reportOf(disk);
    // The comparison runs up to ", media", so it covers the closing quote and the remark after it.
    EXPECT_EQ(report.substr(0, report.find(", media")), "disk 0 at offset 0: " + c.shown);
  }
}

TEST_F(D88InfoTest, ThePathIsShownAsWritten) {
  // "images\demo.d88" is a file in folder images on Windows, a file of that
  // name on POSIX; either way its backslash is shown once. So is the UTF-8
  // of a Japanese name.
  ASSERT_TRUE(makeDir(dir.file("images")));
  struct Case {
    std::string path, shown;
  } cases[] = {
      {"images\\demo.d88", "images\\demo.d88"},
      {"\xE3\x83\x87\xE3\x82\xA3\xE3\x82\xB9\xE3\x82\xAF.d88",  // ディスク.d88
       "\xE3\x83\x87\xE3\x82\xA3\xE3\x82\xB9\xE3\x82\xAF.d88"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // The file is made under its full path but passed to d88info by its relative one, which is
    // what the report must show.
    ASSERT_TRUE(writeBytes(dir.file(c.path), buildImage({idSectorDisk(true)})));
    const RunResult result = run({c.path});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.substr(0, result.out.find('\n') + 1), c.shown + ": 960 bytes, 1 disk\n");
    // A carriage return would mean that line ends were translated on their way out, which would
    // break a comparison byte for byte.
    EXPECT_EQ(result.out.find('\r'), std::string::npos);
  }
}

// kPastTwoGigabytes is 2147487744, that is 2^31 + 4096, so the offset of disk 1 does not fit a
// signed 32-bit integer. The second disk adds 960 bytes, which gives the file size of 2147488704.
TEST_F(D88InfoTest, ADiskPastTwoGigabytesIsFound) {
  DiskSpec first;
  first.diskSize = kPastTwoGigabytes;
  // Only the bytes of the two disks are written, at the offsets given; the gap between them is
  // left to a sparse file.
  ASSERT_TRUE(writeSparse(
      image, {{0, buildDisk(first)}, {kPastTwoGigabytes, buildDisk(idSectorDisk(true))}}));
  const RunResult result = run({image});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out.substr(0, result.out.find('\n') + 1),
            image + ": 2147488704 bytes, 2 disks\n");
  // The line of disk 1 is searched for rather than compared with the whole output, as the empty
  // disk 0 has a line of its own that this test does not fix.
  EXPECT_NE(result.out.find("\ndisk 1 at offset 2147487744: \"\", media 0x00 (2D), size 960, 1 of "
                            "164 tracks, 1 sector, label: yes\n"),
            std::string::npos)
      << result.out;
}

TEST_F(D88InfoTest, TrailingBytesAreCounted) {
  Bytes bytes = buildImage({idSectorDisk(true)});
  // Five bytes cannot hold another disk header, so no second disk is found and they are counted as
  // 965 - 960 = 5.
  bytes.resize(bytes.size() + 5, 0xAA);
  ASSERT_TRUE(writeBytes(image, bytes));
  const RunResult result = run({image});
  EXPECT_EQ(
      result.out.substr(result.out.rfind("disk 0")),
      "disk 0 at offset 0: \"\", media 0x00 (2D), size 960, 1 of 164 tracks, 1 sector, label: "
      "yes\n5 bytes past the end of the last disk\n");
}

// Covers the three ways a track is listed with --sectors: a regular run as a range, an irregular
// track record by record, and a track without records.
TEST_F(D88InfoTest, SectorsAreFoldedWhereRegular) {
  DiskSpec disk;
  disk.tracks[0] = standardTrack(0, 18);
  disk.tracks[1] = standardTrack(1, 3);
  // Track 1 now runs R 3, R 2, R 1, so it cannot be folded to a range. R 2 then claims N 2, which
  // means 512 bytes, while it holds 256, so its length is shown. R 1 moves to C 5, so its C and H
  // are shown.
  std::swap(disk.tracks[1][0], disk.tracks[1][2]);
  disk.tracks[1][1].n = 2;
  disk.tracks[1][2].c = 5;
  disk.tracks[2] = standardTrack(2, 1);
  // The count in the first record decides how many records a track has. With 0 the track is listed
  // as empty although a record stands at its offset, and with no record to go by the line names no
  // density.
  disk.tracks[2][0].sectorCount = 0;
  const std::string report = reportOf(disk, "--sectors");
  // Starts at the first track line, past the notes that the changed N and C give rise to.
  EXPECT_EQ(report.substr(report.find("\n  track")),
            "\n  track 0 (C 0 H 0, MFM): R 1-18 N 1\n"
            "  track 1 (C 0 H 1, MFM): R 3 N 1, R 2 N 2 (256 bytes), C 5 H 1 R 1 N 1\n"
            "  track 2 (C 1 H 0): no records\n");
}

TEST_F(D88InfoTest, ErrorsAndUsage) {
  ASSERT_TRUE(writeBytes(image, {}));
  const std::string shortFile = dir.file("short.d88");
  // One byte fewer than the 688 of a disk header, the longest file that is still too short for
  // one.
  ASSERT_TRUE(writeBytes(shortFile, Bytes(687, 0)));
  // Two kinds of failure are told apart. A file that cannot be read gives status 1 and one
  // message; a wrong command line gives status 2 and the usage line after the message. A run
  // without arguments prints the usage line alone.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{image}, 1, "d88info: " + image + ": not a D88 image (0 bytes, fewer than a disk header)\n"},
      {{shortFile},
       1,
       "d88info: " + shortFile + ": not a D88 image (687 bytes, fewer than a disk header)\n"},
      {{dir.file("missing")},
       1,
       "d88info: cannot open " + dir.file("missing") + ": " + fileErrorText(ENOENT) + "\n"},
      {{dir.path()}, 1, "d88info: cannot open " + dir.path() + ": " + fileErrorText(EISDIR) + "\n"},
      {{}, 2, "Usage: d88info [OPTION...] PATH...\n"},
      {{"--size", image},
       2,
       "d88info: unknown option --size\nUsage: d88info [OPTION...] PATH...\n"},
      {{"-j", "0", image},
       2,
       "d88info: -j: not a number of threads from 1 to 1024: 0\n"
       "Usage: d88info [OPTION...] PATH...\n"},
      {{"--summary", "--sectors", image},
       2,
       "d88info: --sectors lists every record, --summary none: choose one\n"
       "Usage: d88info [OPTION...] PATH...\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    const RunResult result = run(c.args);
    EXPECT_EQ(result.status, c.status);
    // Nothing may reach standard output on failure, so that a reader of the report does not take a
    // message for part of it.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
  }
  const RunResult help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  // rfind with position 0 tests for a prefix. Help that was asked for goes to standard output with
  // status 0, unlike the usage line after an error.
  EXPECT_EQ(help.out.rfind("Usage: d88info [OPTION...] PATH...\n", 0), 0u);
  EXPECT_EQ(run({"--version"}).out, "d88info " D88CUT_VERSION "\n");
}

// One notion of a D88 image decides for both programs: a file whose first
// bytes are no disk header holds no disk for d88cut and is no image for
// d88info, which reads it anyway only with --force.
TEST_F(D88InfoTest, AFileThatIsNoD88ImageIsSaidToBeOneByBothPrograms) {
  // 1000 bytes are more than a header, so the reason cannot be the file's length; it has to come
  // from the zero disk size and the empty track table.
  Bytes zeros(1000, 0);
  Bytes badOffset = buildImage({idSectorDisk(true)});
  // Track offsets are stored low byte first: 0x10 and 0x02 read as 0x0210, which is 528. The two
  // higher bytes stay 0.
  badOffset[kTrackTableOffset] = 0x10;  // track 0 at byte 528, inside the header
  badOffset[kTrackTableOffset + 1] = 0x02;
  // Byte 26 of this text is the "a" of "a text file", 0x61, which stands where a header has its
  // write-protection value. Padding to 1280 bytes makes the file long enough for a header, so that
  // this byte is the reason given.
  std::string notes = "hello, this is notes.txt, a text file and no image at all. ";
  notes.resize(1280, 'x');
  const struct {
    const char* name;
    Bytes bytes;
    const char* reason;
  } cases[] = {
      {"notes.txt", Bytes(notes.begin(), notes.end()),
       "byte 26 is 0x61, no write-protection value"},
      {"short.d88", Bytes(100, 0x20), "100 bytes, fewer than a disk header"},
      {"zeros.d88", zeros, "no track, and a disk size of 0, less than its header"},
      {"offset.d88", badOffset, "its first track would start at byte 528, not 672 or 688"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(c.name);
    ASSERT_TRUE(writeBytes(path, c.bytes));
    const RunResult report = run({path});
    EXPECT_EQ(report.status, 1);
    EXPECT_EQ(report.out, "");
    EXPECT_EQ(report.err, "d88info: " + path + ": not a D88 image (" + c.reason + ")\n");
    // In a summary the same file counts as skipped, not as an error, and --all is what brings its
    // own line with the reason.
    const RunResult summary = run({"--summary", "--all", path});
    EXPECT_EQ(summary.out, path + ": skipped, not a D88 image: " + c.reason +
                               "\n0 images read, 0 with the label, 1 file skipped, 0 errors\n");
    // --force has only to drop the refusal. Whether the run then succeeds is left open, as the
    // short file may fail for another reason.
    EXPECT_EQ(run({"--force", path}).err.find("not a D88 image"), std::string::npos);
    // For d88cut a file without a disk is no failure: the status is 0, where d88info gives 1, and
    // the message goes to standard error.
    const RunResult cut = runProgram(D88CUT_BINARY, {"d88cut", path, "1"}, dir.path());
    EXPECT_EQ(cut.status, 0);
    EXPECT_EQ(cut.out, "");
    EXPECT_EQ(cut.err, "d88cut: " + path + " holds no D88 disk\n");
  }
  // Once forced, the text file is read as an image of one disk; just the first line is compared,
  // since what follows depends on the text.
  const RunResult forced = run({"--force", dir.file("notes.txt")});
  EXPECT_EQ(forced.status, 0);
  EXPECT_EQ(forced.out.substr(0, forced.out.find('\n')),
            dir.file("notes.txt") + ": 1280 bytes, 1 disk");
}

TEST_F(D88InfoTest, ShortOptionsBundleAndNumbersReadAlike) {
  ASSERT_TRUE(makeDir(dir.file("coll")));
  ASSERT_TRUE(writeBytes(dir.file("coll/a.d88"), buildImage({idSectorDisk(true)})));
  ASSERT_TRUE(writeBytes(dir.file("coll/b.d88"), buildImage({idSectorDisk(false)})));
  // The run with long option names is the reference, and the other spellings must print the same
  // bytes. It also sets two threads, as they do, so that the thread count is no difference between
  // them.
  const RunResult spelledOut = run({"--recursive", "--jobs", "2", "--summary", "coll"});
  ASSERT_EQ(spelledOut.status, 0) << spelledOut.err;
  // In "-rj2" the rest of the word after j is its number; in "-rj" the number is the next word.
  // Leading zeros do not change a value: 0002 is 2. Options may follow a path, and "--" ends them.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"-rj2", "--summary", "coll"},
           {"-rj", "0002", "--summary", "coll"},
           {"--summary", "coll", "-j0000000002", "-r"},
           {"--jobs=0000000002", "-r", "--summary", "--", "coll"},
       }) {
    SCOPED_TRACE(args[0]);
    const RunResult result = run(args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, spelledOut.out);
    EXPECT_EQ(result.err, "");
  }
  const std::string usage = "Usage: d88info [OPTION...] PATH...\n";
  // A bundle is read letter by letter until one takes an argument, which then gets the rest of the
  // word: "-jr" asks for "r" threads, while "-rj" at the end of the line has nothing left to take.
  // "01025" is 1025, one above the limit, and the message quotes it as it was typed.
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"-rx", "coll"}, "d88info: unknown option -x in -rx\n" + usage},
      {{"-x", "coll"}, "d88info: unknown option -x\n" + usage},
      {{"-jr", "coll"}, "d88info: -j: not a number of threads from 1 to 1024: r\n" + usage},
      {{"coll", "-rj"}, "d88info: option -j needs an argument\n" + usage},
      {{"--jobs=", "coll"}, "d88info: option --jobs needs an argument\n" + usage},
      {{"--jobs=01025", "coll"},
       "d88info: --jobs: not a number of threads from 1 to 1024: 01025\n" + usage},
      {{"--json=yes", "coll"}, "d88info: option --json takes no value\n" + usage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const RunResult result = run(c.args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
  }
  // After "--" a word of one '-' is a path.
  const RunResult path = run({"--", "-r"});
  // The message says that -r was tried as a path: as an option it would have left no PATH, which
  // is a usage error with status 2.
  EXPECT_EQ(path.status, 1);
  EXPECT_EQ(path.err, "d88info: cannot open -r: " + fileErrorText(ENOENT) + "\n");
}

// Each option of the help starts a line of its own.
TEST(HelpTest, EachOptionHasALineOfItsOwn) {
  // This test does not use the fixture, so it brings its own folder to run the programs in.
  const ScratchDir dir;
  struct Case {
    const char* binary;
    // The exact options of each program in the order of its help. An option added, removed or
    // moved there has to be changed here as well.
    std::vector<const char*> options;
  } cases[] = {
      {D88INFO_BINARY,
       {"--sectors", "--json", "-r, --recursive", "--summary", "--all", "--member", "--force",
        "--hash", "--dat", "-j, --jobs", "--utf8", "-h, --help", "--version"}},
      {D88CUT_BINARY,
       {"-C, --directory", "--per-disk", "--disk", "--mode", "--member", "-l, --list",
        "-k, --keep-old-files", "-q, --quiet", "--utf8", "-h, --help", "--version"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.binary);
    const RunResult help = runProgram(c.binary, {"program", "--help"}, dir.path());
    EXPECT_EQ(help.status, 0);
    std::vector<std::string> optionLines;
    std::size_t start = 0;
    // Splits the help at its newlines. Text after the last newline would not be looked at.
    for (std::size_t end; (end = help.out.find('\n', start)) != std::string::npos;
         start = end + 1) {
      const std::string line = help.out.substr(start, end - start);
      const std::size_t text = line.find_first_not_of(' ');
      // An option line is indented and its first visible character is a dash. Continuation lines
      // of a description start with another character and are left out.
      if (text != std::string::npos && text > 0 && line[text] == '-') optionLines.push_back(line);
    }
    // Fatal, because the loop below indexes c.options by the position of the line, and the two
    // lists must be equally long for that.
    ASSERT_EQ(optionLines.size(), c.options.size()) << help.out;
    for (std::size_t i = 0; i < optionLines.size(); ++i) {
      SCOPED_TRACE(optionLines[i]);
      const std::size_t text = optionLines[i].find_first_not_of(' ');
      // Compares just the words at the start of the line; the description after them is free to
      // change.
      EXPECT_EQ(optionLines[i].compare(text, std::strlen(c.options[i]), c.options[i]), 0);
      // Nothing after the option's own words and its text names another.
      EXPECT_EQ(optionLines[i].find("  -", text), std::string::npos);
    }
  }
}

TEST_F(D88InfoTest, JsonCarriesTheSameFacts) {
  DiskSpec first = idSectorDisk(false);
  // The length is given so that the name is these three bytes: a letter, a byte above 0x7F and a
  // control character.
  first.name = std::string("N\xE5\x01", 3);
  // 300 bytes in a record of N 1 give the single note checked below, and also move disk 1 from 960
  // to 688 + 16 + 300 = 1004.
  first.tracks[0][0].data.resize(300);
  DiskSpec second = idSectorDisk(true);
  second.mediaType = 0x77;
  Bytes bytes = buildImage({first, second});
  // One byte past the end of disk 1, for trailing_bytes.
  bytes.push_back(0);
  ASSERT_TRUE(writeBytes(image, bytes));
  const RunResult result = run({"--json", "--sectors", image});
  ASSERT_EQ(result.status, 0);
  const nlohmann::json doc = nlohmann::json::parse(result.out);
  EXPECT_EQ(doc["file"], image);
  EXPECT_EQ(doc["size"], bytes.size());
  EXPECT_EQ(doc["disk_count"], 2);
  EXPECT_EQ(doc["trailing_bytes"], 1);
  const nlohmann::json& d0 = doc["disks"][0];
  EXPECT_EQ(d0["name"], "N\u00E5\u0001");  // each byte as the code point of its value
  EXPECT_EQ(d0["media_name"], "2D");
  EXPECT_EQ(d0["labelled"], false);
  EXPECT_EQ(d0["verdict"], "other-bytes");
  EXPECT_EQ(d0["notes"].size(), 1u);
  EXPECT_EQ(d0["notes"][0]["kind"], "length-not-n");
  EXPECT_EQ(d0["notes"][0]["count"], 1);
  EXPECT_EQ(d0["notes"][0]["offset"], 688);
  // Tracks that are absent are left out of the array, so a disk of one track has one element and
  // not 164. The check is fatal because the next lines index it.
  ASSERT_EQ(d0["tracks"].size(), 1u);
  EXPECT_EQ(d0["tracks"][0]["records"][0]["data_length"], 300);
  EXPECT_EQ(d0["tracks"][0]["records"][0]["r"], 1);
  const nlohmann::json& d1 = doc["disks"][1];
  EXPECT_EQ(d1["offset"], 688 + 16 + 300);
  EXPECT_EQ(d1["media_type"], 0x77);
  // A media type without a name keeps its number and gets null as its name. In the same way,
  // reason is null for a disk that has the label.
  EXPECT_TRUE(d1["media_name"].is_null());
  EXPECT_EQ(d1["labelled"], true);
  EXPECT_TRUE(d1["reason"].is_null());
  EXPECT_EQ(d1["tracks"][0]["records"][0]["sector_count"], 1);
}

}  // namespace

namespace {

// Puts write protection, status, the deleted-data mark and density on one disk and follows them
// through the text report and the JSON.
TEST_F(D88InfoTest, FlagsReachTheDiskLineTheSectorListAndJson) {
  DiskSpec disk = idSectorDisk(false);
  disk.writeProtect = kWriteProtected;
  disk.tracks[0] = standardTrack(0, 4);
  // Track 0 keeps its regular IDs, so it is still folded to R 1-4; the records with something to
  // tell are named after "with".
  disk.tracks[0][1].status = kStatusDataCrcError;
  disk.tracks[0][2].deletedMark = kDeletedDataMark;
  disk.tracks[0][2].status = kStatusDeletedData;
  disk.tracks[1] = standardTrack(1, 3);
  // One FM record among three leaves the track MFM, and it is marked as the exception.
  disk.tracks[1][0].density = kSingleDensity;
  disk.tracks[2] = standardTrack(2, 4);
  disk.tracks[2][1].r = 9;  // not regular: listed, the marks on each record
  // Three of the four records stay FM after the last is set back below, so the track is headed FM
  // and its R 4 is marked MFM. The disk as a whole has 4 + 2 + 1 = 7 MFM records against 4 FM,
  // which is why the note further down is fm-on-mfm-disk.
  for (SectorRecord& r : disk.tracks[2]) r.density = kSingleDensity;
  disk.tracks[2][2].status = 0x05;
  disk.tracks[2][3].density = kDoubleDensity;
  const std::string report = reportOf(disk, "--sectors");
  EXPECT_EQ(report.substr(0, report.find(", size")),
            "disk 0 at offset 0: \"\", media 0x00 (2D), write-protected");
  EXPECT_EQ(report.substr(report.find("\n  track")),
            "\n  track 0 (C 0 H 0, MFM): R 1-4 N 1 with R 2 [status 0xB0 (data CRC error)], R 3 "
            "[deleted-data mark, status 0x10 (deleted data)]\n"
            "  track 1 (C 0 H 1, MFM): R 1-3 N 1 with R 1 [FM]\n"
            "  track 2 (C 1 H 0, FM): R 1 N 1, R 9 N 1, R 3 N 1 [status 0x05], R 4 N 1 [MFM]\n");

  const RunResult result = run({"--json", "--sectors", image});
  ASSERT_EQ(result.status, 0);
  const nlohmann::json doc = nlohmann::json::parse(result.out);
  const nlohmann::json& d0 = doc["disks"][0];
  EXPECT_EQ(d0["write_protect"], kWriteProtected);
  EXPECT_EQ(d0["write_protected"], true);
  std::vector<std::string> kinds;
  for (const nlohmann::json& note : d0["notes"]) kinds.push_back(note["kind"]);
  // The notes come in a fixed order of kinds and not in the order of the records: the CRC error is
  // on record 2 of track 0, the deleted-data mark on record 3, and yet deleted-mark comes first.
  EXPECT_EQ(kinds,
            (std::vector<std::string>{"deleted-mark", "status-deleted-data",
                                      "status-data-crc-error", "status-other", "fm-on-mfm-disk"}));
  const nlohmann::json& r3 = d0["tracks"][0]["records"][2];
  EXPECT_EQ(r3["deleted_mark"], kDeletedDataMark);
  EXPECT_EQ(r3["status"], kStatusDeletedData);
  EXPECT_EQ(d0["tracks"][2]["density"], kSingleDensity);
  EXPECT_EQ(d0["tracks"][2]["records"][3]["density"], kDoubleDensity);
}

// A track's density is the byte most of its records carry; on a tie the
// first record's, else the lower byte. Track 1 starts at the third record
// of track 0's run, so that its counts come from the window moved on.
TEST_F(D88InfoTest, ATracksDensityIsTheOneMostOfItsRecordsCarry) {
  // Track 0 covers densities 1-5 and track 1 densities 3-7. In the last case track 0 has 0x20
  // three times and needs no tie-break. Track 1 has 0x30, 0x20, 0x20, 0x10, 0x10: two values tie,
  // the first record has neither, and the lower one, 0x10, is taken.
  struct Case {
    const char* label;
    std::uint8_t densities[7];  // of the run's records; each track takes 5
    int track0;
    int track1;
  } cases[] = {
      {"one density", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 0x00, 0x00},
      {"the most", {0x40, 0x00, 0x40, 0x40, 0x00, 0x00, 0x00}, 0x40, 0x00},
      {"a tie, the first's", {0x40, 0x40, 0x00, 0x00, 0x10, 0x00, 0x40}, 0x40, 0x00},
      {"a tie, the first's again", {0x00, 0x40, 0x40, 0x00, 0x10, 0x40, 0x40}, 0x00, 0x40},
      {"a tie without the first, the lower",
       {0x40, 0x20, 0x30, 0x20, 0x20, 0x10, 0x10},
       0x20,
       0x10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    DiskSpec disk;
    for (int i = 0; i < 7; ++i) {
      SectorRecord record;
      record.r = static_cast<std::uint8_t>(i + 1);
      record.density = c.densities[i];
      // 16 bytes of data make a record 32 bytes long. That does not match N 0 or the count of
      // seven written, but only the density is compared here.
      record.data.assign(16, 0);
      record.sectorCount = 5;
      disk.tracks[0].push_back(record);
    }
    // 688 + 2 * 32 = 752, the third record of the run. Both tracks read five records, so they
    // share records 3, 4 and 5.
    disk.trackOffset[1] = kDiskHeaderSize + 2 * (kSectorHeaderSize + 16);
    writeImage({disk});
    const RunResult result = run({"--json", "--sectors", image});
    ASSERT_EQ(result.status, 0);
    const nlohmann::json tracks = nlohmann::json::parse(result.out)["disks"][0]["tracks"];
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0]["density"], c.track0);
    EXPECT_EQ(tracks[1]["density"], c.track1);
  }
}

TEST_F(D88InfoTest, NamesDecodeFromShiftJisOnAUtf8Terminal) {
  // The first name is two kanji of two bytes, one katakana of a single byte and a control
  // character. Decoding leaves the control character escaped on a terminal, while JSON carries it
  // as itself. In the second, 0x81 would need a second byte that a quote cannot be, so the whole
  // name is shown as bytes.
  struct Case {
    const char* label;
    std::string raw;
    std::string piped;     // on a pipe, and on a terminal that does not take UTF-8
    std::string terminal;  // on a UTF-8 terminal
    std::string json;
    std::string encoding;
  } cases[] = {
      {"kanji and half-width katakana", "\x93\xFA\x96\x7B\xB1\x01",
       "\"\\x93\\xFA\\x96{\\xB1\\x01\"", "\"\xE6\x97\xA5\xE6\x9C\xAC\xEF\xBD\xB1\\x01\"",
       "\xE6\x97\xA5\xE6\x9C\xAC\xEF\xBD\xB1\x01", "shift_jis"},
      {"a lead byte before a quote", "A\x81\"", "\"A\\x81\\\"\" (not Shift_JIS)",
       "\"A\\x81\\\"\" (not Shift_JIS)", "A\xC2\x81\"", "bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    DiskSpec disk = idSectorDisk(true);
    disk.name = c.raw;
    writeImage({disk});
    const std::string shown = "disk 0 at offset 0: ";
    const RunResult piped = run({image});
    // The two characters beyond the name are the ", " after it, so that a name shown too long, or
    // with a remark added, does not match.
    EXPECT_EQ(piped.out.substr(piped.out.find(shown), shown.size() + c.piped.size() + 2),
              shown + c.piped + ", ");
    // --utf8: as on a UTF-8 terminal, to a pipe too.
    const RunResult utf8 = run({"--utf8", image});
    EXPECT_EQ(utf8.out.substr(utf8.out.find(shown), shown.size() + c.terminal.size() + 2),
              shown + c.terminal + ", ");
    // Where there is a terminal to run on.
    for (const char* lang : {"LANG=ja_JP.UTF-8", "LANG=C"}) {
      // Without a terminal only this inner loop is left; the JSON checks below still run.
      if (whyNoTerminal() != nullptr) break;
      SCOPED_TRACE(lang);
      const RunResult terminal =
          runOnTerminal(D88INFO_BINARY, {"d88info", image}, dir.path(), {lang});
      // "LANG=" is five characters long, so index 5 is the first letter of the locale: j for the
      // UTF-8 one, C for the other, where the name must look as it does on a pipe.
      const std::string& name = lang[5] == 'j' ? c.terminal : c.piped;
      EXPECT_EQ(terminal.out.substr(terminal.out.find(shown), shown.size() + name.size() + 2),
                shown + name + ", ");
    }
    const nlohmann::json doc = nlohmann::json::parse(run({"--json", image}).out);
    EXPECT_EQ(doc["disks"][0]["name"], c.json);
    EXPECT_EQ(doc["disks"][0]["name_encoding"], c.encoding);
    std::string hex;
    for (char ch : c.raw) {
      char two[3];
      // The cast keeps a byte above 0x7F from being sign-extended: 0x93 as a negative char would
      // print as FFFFFF93, and the three-byte buffer would keep FF of it.
      std::snprintf(two, sizeof two, "%02X", static_cast<unsigned char>(ch));
      hex += two;
    }
    EXPECT_EQ(doc["disks"][0]["name_bytes"], hex);
  }
}

TEST_F(D88InfoTest, AHeaderOf672BytesHoldsATableOf160Tracks) {
  // As built the header is 688 bytes; the 16 bytes at 672-687 are dropped,
  // so that the first record of track 0 stands where entries 160-163 were.
  DiskSpec disk;
  disk.tracks[0] = standardTrack(0, 2);
  disk.tracks[1] = standardTrack(1, 2);
  Bytes bytes = buildDisk(disk);
  // Drops the last 16 bytes of the table, which is 4 entries of 4 bytes, and moves the records up
  // to 672.
  bytes.erase(bytes.begin() + 672, bytes.begin() + kDiskHeaderSize);
  for (int t : {0, 1}) {
    const std::size_t at = kTrackTableOffset + 4 * t;
    // The offsets fall by the same 16: 688 to 672 and 1232 to 1216. Changing the low byte is
    // enough, as 0xB0 and 0xD0 are both large enough to need no borrow.
    bytes[at] = static_cast<std::uint8_t>(bytes[at] - 16);
  }
  // The disk size goes from 688 + 4 * 272 = 1776 (0x6F0) to 1760 (0x6E0), again without a borrow.
  bytes[kDiskSizeOffset] = static_cast<std::uint8_t>(bytes[kDiskSizeOffset] - 16);
  // Entry 161 reads as 2: the sector count, then density and mark 0.
  ASSERT_TRUE(writeBytes(image, bytes));
  const RunResult result = run({"--sectors", image});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out.substr(result.out.find('\n') + 1),
            "disk 0 at offset 0: \"\", media 0x00 (2D), size 1760, 2 of 160 tracks, 4 sectors, "
            "label: no, bytes 240-251 are \"" +
                std::string(kUnlabelledBytes) +
                "\"\n"
                "  note: the header is 672 bytes long (the smallest track offset), so its track "
                "table holds 160 entries; the bytes read as entries 160-163 belong to track 0 and "
                "are not counted\n"
                "  track 0 (C 0 H 0, MFM): R 1-2 N 1\n"
                "  track 1 (C 0 H 1, MFM): R 1-2 N 1\n");
  // The JSON gives the cut table by number as well, and the note's offset is where the short
  // header ends.
  const nlohmann::json doc = nlohmann::json::parse(run({"--json", image}).out);
  EXPECT_EQ(doc["disks"][0]["header_size"], 672);
  EXPECT_EQ(doc["disks"][0]["track_entries"], 160);
  EXPECT_EQ(doc["disks"][0]["notes"][0]["kind"], "short-header");
  EXPECT_EQ(doc["disks"][0]["notes"][0]["offset"], 672);
}

TEST_F(D88InfoTest, ADiskSizeOfZeroIsNamedAsTheCause) {
  DiskSpec disk = idSectorDisk(true);
  // With a size of 0 the next disk starts where this one does, so the same header is found again
  // until the limit of 64 disks. The disk also ends at its own start, so its track at 688 lies
  // beyond it and the label cannot be found.
  disk.diskSize = 0;
  writeImage({disk});
  const RunResult result = run({image});
  EXPECT_EQ(result.status, 0);
  // The last disk stands for the others. As every disk ends at offset 0, all 960 bytes of the file
  // count as trailing.
  const std::string disk63 = result.out.substr(result.out.find("disk 63 "));
  EXPECT_EQ(disk63,
            "disk 63 at offset 0: \"\", media 0x00 (2D), size 0, 0 of 164 tracks, 0 sectors, "
            "label: no, no track 0\n"
            "  note: the header's disk size is 0, so the next disk starts at the same place\n"
            "  note: 1 track offset lies beyond the disk size (the track is read as absent), "
            "first at track 0, offset 688\n"
            "960 bytes past the end of the last disk (at most 64 disks are read)\n");
  const nlohmann::json doc = nlohmann::json::parse(run({"--json", image}).out);
  // Any disk would do here, as they are read from the same bytes. The note is about the header, so
  // it names no track.
  const nlohmann::json& note = doc["disks"][5]["notes"][0];
  EXPECT_EQ(note["kind"], "disk-size-zero");
  EXPECT_TRUE(note["track"].is_null());
}

// Disk 0's header, then records of 688 bytes that each hold the header of
// the next disk, then 40 records of no data: every track of disk k points
// at record k, and the run goes on to the end of the file.
Bytes sharedRunImage() {
  Bytes out;
  // Two-byte fields are stored low byte first.
  auto put16 = [&out](std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  auto header = [&out]() {
    const std::size_t at = out.size();
    out.resize(at + kDiskHeaderSize, 0);
    // 0x02C0 is 704 = 688 + 16: the disk ends just after the header of the record that follows it,
    // which is where that record's data, the next disk's header, begins.
    out[at + kDiskSizeOffset] = 0xC0;  // 704: the next disk is the next record's data
    out[at + kDiskSizeOffset + 1] = 0x02;
    for (int t = 0; t < kTrackCount; ++t) {
      out[at + kTrackTableOffset + 4 * t] = 0xB0;  // 688: the next record
      out[at + kTrackTableOffset + 4 * t + 1] = 0x02;
    }
  };
  auto record = [&](std::uint16_t length) {
    // C 0, H 0, R 200 and N 1, the same in every record, so that they repeat one ID and only on
    // track 0 match their track's C and H.
    for (std::uint8_t b : {0, 0, 200, 1}) out.push_back(b);
    // A sector count of 65535 is more than the file can hold, so each track runs on to the end of
    // the file.
    put16(0xFFFF);
    out.resize(out.size() + 8, 0);
    put16(length);
  };
  // The layout comes to 688 + 2 * (16 + 688) + 40 * 16 = 2736 bytes. The records start at 688,
  // 1392 and then every 16 bytes from 2096; the disks start at 0, 704 and 1408.
  header();
  for (int k = 0; k < 2; ++k) {
    record(kDiskHeaderSize);
    header();
  }
  for (int i = 0; i < 40; ++i) record(0);
  return out;
}

TEST_F(D88InfoTest, TracksThatShareTheirRecordsAreWalkedOnceAndListedOnce) {
  ASSERT_TRUE(writeBytes(image, sharedRunImage()));
  const RunResult result = run({image});
  EXPECT_EQ(result.status, 0);
  // The report as it stood when every track was walked on its own.
  const std::string line = ", size 704, 164 of 164 tracks, ";
  const std::string verdict = ", label: no, no sector C 0 H 0 R 1 N 1 on track 0 (no R 1)\n";
  const std::string first = " (C 0 H 0 R 200 N 1), offset ";
  // The counts follow from the layout. A track has 42 records on disk 0, 41 on disk 1 and 40 on
  // disk 2, times 164 tracks: 6888, 6724 and 6560. One record of each track is the first with its
  // ID, so disk 0 has 41 * 164 = 6724 repeats, and the C and H differ on 163 tracks, 163 * 42 =
  // 6846. Reusing a walk must not change any of these numbers.
  EXPECT_EQ(
      result.out,
      image + ": 2736 bytes, 3 disks\n" + "disk 0 at offset 0: \"\", media 0x00 (2D)" + line +
          "6888 sectors" + verdict +
          "  note: 6888 records run past the end of the disk, first at track 0, record 1" + first +
          "688\n"
          "  note: 164 records run past the end of the file, first at track 0, record 43, offset "
          "2736\n"
          "  note: 6888 records have a data length other than 128 << N, first at track 0, record "
          "1" +
          first +
          "688: 688 bytes\n"
          "  note: 6724 records repeat an ID seen earlier on their track (the first is read), "
          "first at track 0, record 2" +
          first +
          "1392\n"
          "  note: 6846 records have a C or H other than their track's, first at track 1, record "
          "1" +
          first + "688\n" + "disk 1 at offset 704: \"\", media 0x00 (2D)" + line + "6724 sectors" +
          verdict +
          "  note: 6724 records run past the end of the disk, first at track 0, record 1" + first +
          "1392\n"
          "  note: 164 records run past the end of the file, first at track 0, record 42, offset "
          "2736\n"
          "  note: 6724 records have a data length other than 128 << N, first at track 0, record "
          "1" +
          first +
          "1392: 688 bytes\n"
          "  note: 6560 records repeat an ID seen earlier on their track (the first is read), "
          "first at track 0, record 2" +
          first +
          "2096\n"
          "  note: 6683 records have a C or H other than their track's, first at track 1, record "
          "1" +
          first + "1392\n" + "disk 2 at offset 1408: \"\", media 0x00 (2D)" + line +
          "6560 sectors" + verdict +
          "  note: 6396 records run past the end of the disk, first at track 0, record 2" + first +
          "2112\n"
          "  note: 164 records run past the end of the file, first at track 0, record 41, offset "
          "2736\n"
          "  note: 6560 records have a data length other than 128 << N, first at track 0, record "
          "1" +
          first +
          "2096: 0 bytes\n"
          "  note: 6396 records repeat an ID seen earlier on their track (the first is read), "
          "first at track 0, record 2" +
          first +
          "2112\n"
          "  note: 6520 records have a C or H other than their track's, first at track 1, record "
          "1" +
          first + "2096\n" + "624 bytes past the end of the last disk\n");

  // Listed: each run of equal records once, each shared start once.
  const RunResult sectors = run({"--sectors", image});
  // Equal records next to each other are joined by their length, two of 688 bytes and 40 of none.
  // Track 1 starts at the same offset as track 0, so it refers to it and lists nothing.
  EXPECT_NE(sectors.out.find("\n  track 0 (C 0 H 0, MFM): R 200 N 1 (688 bytes) x 2, R 200 N 1 (0 "
                             "bytes) x 40\n  track 1 (C 0 H 1, MFM): same records as disk 0 "
                             "track 0\n"),
            std::string::npos);
  EXPECT_NE(sectors.out.find("\n  track 163 (C 81 H 1, MFM): same records as disk 2 track 0\n"),
            std::string::npos);
  // A later disk's track 0 starts at the second record of disk 0's.
  EXPECT_NE(sectors.out.find("\n  track 0 (C 0 H 0, MFM): same records as disk 0 track 0, "
                             "records 2-42\n"),
            std::string::npos);
  const nlohmann::json doc = nlohmann::json::parse(run({"--json", "--sectors", image}).out);
  // Track 5 of disk 1 starts where track 0 of its own disk does, so it refers to that track and
  // not to disk 0.
  const nlohmann::json& shared = doc["disks"][1]["tracks"][5];
  EXPECT_EQ(shared["same_as"],
            (nlohmann::json{{"disk", 1}, {"track", 0}, {"record", 1}, {"count", 41}}));
  EXPECT_EQ(shared["record_count"], 41);
  const nlohmann::json& inside = doc["disks"][1]["tracks"][0];
  EXPECT_EQ(inside["same_as"],
            (nlohmann::json{{"disk", 0}, {"track", 0}, {"record", 2}, {"count", 41}}));
  // A track that refers to another has an empty list of records; record_count and same_as say how
  // many there are and where to find them. Record numbers in same_as start from 1.
  EXPECT_EQ(inside["records"], nlohmann::json::array());
  // This name hides the fixture's run function from here to the end of the test.
  const nlohmann::json& run = doc["disks"][0]["tracks"][0]["records"];
  ASSERT_EQ(run.size(), 2u);
  EXPECT_EQ(run[0]["repeat"], 2);
  EXPECT_EQ(run[1]["repeat"], 40);
  EXPECT_EQ(run[1]["offset"], 2096);  // the k-th of the run at 2096 + 16 k
}

TEST_F(D88InfoTest, ThePathIsShownWholeAndAsTextInJson) {
  struct Case {
    std::string name;
    std::string json;
    std::string encoding;
  } cases[] = {
      {"\xE6\x97\xA5\xE6\x9C\xAC.d88", "\xE6\x97\xA5\xE6\x9C\xAC.d88", "utf-8"},
      {"\xFF.d88", "\xC3\xBF.d88", "bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding);
    // A name that is not UTF-8 can be created only where file names are plain bytes; elsewhere the
    // case is passed over.
    if (c.encoding == "bytes" && !kNamesAreBytes) continue;
    const std::string path = dir.file(c.name);
    ASSERT_TRUE(writeBytes(path, buildImage({idSectorDisk(true)})));
    const nlohmann::json doc = nlohmann::json::parse(run({"--json", path}).out);
    // The byte 0xFF becomes the code point U+00FF, C3 BF in UTF-8, so the document stays valid
    // JSON and file_encoding says how to get the bytes back.
    EXPECT_EQ(doc["file"], dir.path() + "/" + c.json);
    EXPECT_EQ(doc["file_encoding"], c.encoding);
  }
  // A path longer than any fixed buffer, in every message.
  std::string deep = dir.path();
  // Six nested folders with names of 200 characters add 6 * 201 = 1206 characters to the path.
  // Each is made before the next because makeDir is given one new level at a time.
  for (int i = 0; i < 6; ++i) {
    deep += "/" + std::string(200, static_cast<char>('a' + i));
    ASSERT_TRUE(makeDir(deep));
  }
  const std::string empty = deep + "/empty.d88";
  ASSERT_TRUE(writeBytes(empty, {}));
  EXPECT_EQ(run({empty}).err,
            "d88info: " + empty + ": not a D88 image (0 bytes, fewer than a disk header)\n");
  EXPECT_EQ(run({deep + "/missing"}).err,
            "d88info: cannot open " + deep + "/missing: " + fileErrorText(ENOENT) + "\n");
  const std::string whole = deep + "/whole.d88";
  ASSERT_TRUE(writeBytes(whole, buildImage({idSectorDisk(true)})));
  // The path has to be whole in a report on standard output too, not only in the two messages
  // above.
  EXPECT_EQ(run({whole}).out.rfind(whole + ": 960 bytes, 1 disk\n", 0), 0u);
}

}  // namespace
