// d88info end to end: the report of built images, byte for byte, its JSON
// parsed back, and its errors.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "builder/d88_builder.h"
#include "testing/test_support.h"

namespace {

// What bytes 240-251 of sectorContent(0, 1) look like, escaped.
const char kUnlabelledBytes[] = "\\xFD\\xFE\\xFF\\x00\\x01\\x02\\x03\\x04\\x05\\x06\\x07\\x08";

class D88InfoTest : public ::testing::Test {
 protected:
  void writeImage(const std::vector<DiskSpec>& disks) {
    ASSERT_TRUE(writeBytes(image, buildImage(disks)));
  }
  RunResult run(std::vector<std::string> args) {
    args.insert(args.begin(), "d88info");
    return runProgram(D88INFO_BINARY, args, dir.path());
  }
  // The report of a one-disk image made of `disk`, without its first line.
  std::string reportOf(const DiskSpec& disk, const std::string& flag = "") {
    writeImage({disk});
    const RunResult result = flag.empty() ? run({image}) : run({flag, image});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    return result.out.substr(result.out.find('\n') + 1);
  }

  ScratchDir dir;
  std::string image = dir.file("image.d88");
};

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

TEST_F(D88InfoTest, SaysWhyADiskIsNotTakenByItsLabel) {
  struct Case {
    const char* label;
    void (*change)(DiskSpec&);
    std::string verdict;
  } cases[] = {
      {"no track 0",
       [](DiskSpec& d) {
         d.tracks[0].clear();
         d.tracks[1] = standardTrack(1, 1);
       },
       "label: no, no track 0"},
      {"R 1 is N 2", [](DiskSpec& d) { d.tracks[0][0].n = 2; },
       "label: no, no sector C 0 H 0 R 1 N 1 on track 0 (R 1 is N 2)"},
      {"R 1 elsewhere",
       [](DiskSpec& d) {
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
    EXPECT_EQ(firstLine.substr(firstLine.find("label: ")), c.verdict);
  }
}

TEST_F(D88InfoTest, NotesEachKindOfIrregularityOnce) {
  struct Case {
    const char* label;
    void (*change)(DiskSpec&);
    std::string note;
  } cases[] = {
      {"duplicated IDs",
       [](DiskSpec& d) {
         d.tracks[2][3].r = 2;
         d.tracks[2][5].r = 2;
       },
       "  note: 2 records repeat an ID seen earlier on their track (the first is read), first at "
       "track 2, record 4 (C 1 H 0 R 2 N 1), offset 1504\n"},
      {"shorter and longer than 128 << N",
       [](DiskSpec& d) {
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    DiskSpec disk;
    disk.tracks[2] = standardTrack(2, 6);
    disk.tracks[3] = standardTrack(3, 6);
    c.change(disk);
    const std::string report = reportOf(disk);
    EXPECT_EQ(report.substr(report.find('\n') + 1), c.note);
  }
}

TEST_F(D88InfoTest, AFileCutShortInItsLastTrack) {
  DiskSpec disk;
  disk.tracks[0] = standardTrack(0, 4);
  Bytes bytes = buildDisk(disk);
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
    EXPECT_EQ(result.out.substr(result.out.find("\n  ") + 1), c.note);
  }
}

TEST_F(D88InfoTest, NamesAreShownEscaped) {
  struct Case {
    std::string raw;
    std::string shown;
  } cases[] = {
      {"0123456789ABCDEFGHIJ", "\"0123456789ABCDEF\""},  // no NUL in 16 bytes
      {std::string("A\x01\xE5\"\\z\0hidden", 12), "\"A\\x01\\xE5\\\"\\\\z\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    DiskSpec disk = idSectorDisk(true);
    disk.name = c.raw;
    const std::string report = reportOf(disk);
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
    ASSERT_TRUE(writeBytes(dir.file(c.path), buildImage({idSectorDisk(true)})));
    const RunResult result = run({c.path});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.substr(0, result.out.find('\n') + 1), c.shown + ": 960 bytes, 1 disk\n");
    EXPECT_EQ(result.out.find('\r'), std::string::npos);
  }
}

TEST_F(D88InfoTest, ADiskPastTwoGigabytesIsFound) {
  DiskSpec first;
  first.diskSize = kPastTwoGigabytes;
  ASSERT_TRUE(writeSparse(
      image, {{0, buildDisk(first)}, {kPastTwoGigabytes, buildDisk(idSectorDisk(true))}}));
  const RunResult result = run({image});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out.substr(0, result.out.find('\n') + 1),
            image + ": 2147488704 bytes, 2 disks\n");
  EXPECT_NE(result.out.find("\ndisk 1 at offset 2147487744: \"\", media 0x00 (2D), size 960, 1 of "
                            "164 tracks, 1 sector, label: yes\n"),
            std::string::npos)
      << result.out;
}

TEST_F(D88InfoTest, TrailingBytesAreCounted) {
  Bytes bytes = buildImage({idSectorDisk(true)});
  bytes.resize(bytes.size() + 5, 0xAA);
  ASSERT_TRUE(writeBytes(image, bytes));
  const RunResult result = run({image});
  EXPECT_EQ(
      result.out.substr(result.out.rfind("disk 0")),
      "disk 0 at offset 0: \"\", media 0x00 (2D), size 960, 1 of 164 tracks, 1 sector, label: "
      "yes\n5 bytes past the end of the last disk\n");
}

TEST_F(D88InfoTest, SectorsAreFoldedWhereRegular) {
  DiskSpec disk;
  disk.tracks[0] = standardTrack(0, 18);
  disk.tracks[1] = standardTrack(1, 3);
  std::swap(disk.tracks[1][0], disk.tracks[1][2]);
  disk.tracks[1][1].n = 2;
  disk.tracks[1][2].c = 5;
  disk.tracks[2] = standardTrack(2, 1);
  disk.tracks[2][0].sectorCount = 0;
  const std::string report = reportOf(disk, "--sectors");
  EXPECT_EQ(report.substr(report.find("\n  track")),
            "\n  track 0 (C 0 H 0): R 1-18 N 1\n"
            "  track 1 (C 0 H 1): R 3 N 1, R 2 N 2 (256 bytes), C 5 H 1 R 1 N 1\n"
            "  track 2 (C 1 H 0): no records\n");
}

TEST_F(D88InfoTest, ErrorsAndUsage) {
  ASSERT_TRUE(writeBytes(image, {}));
  const std::string shortFile = dir.file("short.d88");
  ASSERT_TRUE(writeBytes(shortFile, Bytes(687, 0)));
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{image}, 1, "d88info: " + image + ": no disk found\n"},
      {{shortFile}, 1, "d88info: " + shortFile + ": no disk found\n"},
      {{dir.file("missing")},
       1,
       "d88info: cannot open " + dir.file("missing") + ": No such file or directory\n"},
      {{dir.path()}, 1, "d88info: cannot open " + dir.path() + ": Is a directory\n"},
      {{}, 2, "Usage: d88info [--sectors] [--json] IMAGE\n"},
      {{image, image}, 2, "Usage: d88info [--sectors] [--json] IMAGE\n"},
      {{"--size", image},
       2,
       "d88info: unknown option --size\nUsage: d88info [--sectors] [--json] IMAGE\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    const RunResult result = run(c.args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
  }
  const RunResult help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: d88info [--sectors] [--json] IMAGE\n", 0), 0u);
  EXPECT_EQ(run({"--version"}).out, "d88info 1.0.0\n");
}

TEST_F(D88InfoTest, JsonCarriesTheSameFacts) {
  DiskSpec first = idSectorDisk(false);
  first.name = std::string("N\xE5\x01", 3);
  first.tracks[0][0].data.resize(300);
  DiskSpec second = idSectorDisk(true);
  second.mediaType = 0x77;
  Bytes bytes = buildImage({first, second});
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
  ASSERT_EQ(d0["tracks"].size(), 1u);
  EXPECT_EQ(d0["tracks"][0]["records"][0]["data_length"], 300);
  EXPECT_EQ(d0["tracks"][0]["records"][0]["r"], 1);
  const nlohmann::json& d1 = doc["disks"][1];
  EXPECT_EQ(d1["offset"], 688 + 16 + 300);
  EXPECT_EQ(d1["media_type"], 0x77);
  EXPECT_TRUE(d1["media_name"].is_null());
  EXPECT_EQ(d1["labelled"], true);
  EXPECT_TRUE(d1["reason"].is_null());
  EXPECT_EQ(d1["tracks"][0]["records"][0]["sector_count"], 1);
}

}  // namespace
