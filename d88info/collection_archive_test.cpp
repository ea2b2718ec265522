// d88info over a collection of archives, end to end: a summary line for
// each image member, the skipped and the unreadable members, the totals,
// JSON Lines with "member", the same lines whatever the threads, and the
// full reports of several paths.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "builder/d88_builder.h"
#include "testing/archive_writer.h"
#include "testing/test_support.h"

namespace {

class CollectionArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(makeDir(dir.file("coll")));
    ASSERT_TRUE(makeDir(dir.file("coll/sub")));
    const Bytes two = buildImage({idSectorDisk(false), idSectorDisk(true)});
    const Bytes one = buildImage({idSectorDisk(true)});
    put("coll/games.zip",
        writeArchive(ArchiveKind::kZip,
                     {{"a.d88", two}, {"readme.txt", Bytes{'h', 'i', '\n'}}, {"b.d88", one}}));
    put("coll/locked.zip", writeArchive(ArchiveKind::kZipEncrypted, {{"secret.d88", one}}));
    put("coll/plain.d88", one);
    put("coll/sub/more.7z", writeArchive(ArchiveKind::kSevenZip, {{"c.d88", two}}));
    // A member whose compressed bytes are damaged.
    Bytes damaged = writeArchive(ArchiveKind::kZip, {{"d.d88", one}});
    ASSERT_GT(damaged.size(), 200U);
    for (std::size_t i = 60; i < 120; ++i) damaged[i] ^= 0x5A;
    put("coll/sub/z-damaged.zip", damaged);
  }
  void put(const std::string& name, const Bytes& bytes) {
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(writeBytes(dir.file(name), bytes));
  }
  RunResult run(std::vector<std::string> args) {
    args.insert(args.begin(), "d88info");
    return runProgram(D88INFO_BINARY, args, dir.path());
  }

  ScratchDir dir;
};

TEST_F(CollectionArchiveTest, EachImageMemberIsALineAndCountsAsAnImage) {
  // Paths as the walk of coll joins them.
  const std::string images = joined(
      "coll/games.zip: a.d88: 2 disks, label: disk 1, notes: 0\n"
      "coll/games.zip: b.d88: 1 disk, label: disk 0, notes: 0\n");
  const std::string locked = joined("coll/locked.zip: secret.d88: error: encrypted\n");
  const std::string rest = joined(
      "coll/plain.d88: 1 disk, label: disk 0, notes: 0\n"
      "coll/sub/more.7z: c.d88: 2 disks, label: disk 1, notes: 0\n");
  const RunResult summary = run({"-r", "--summary", "coll"});
  EXPECT_EQ(summary.status, 1);
  EXPECT_EQ(summary.err, "");
  const std::string damagedLine = joined("coll/sub/z-damaged.zip: d.d88: error: ");
  const std::size_t damaged = summary.out.find(damagedLine);
  ASSERT_NE(damaged, std::string::npos) << summary.out;
  EXPECT_EQ(summary.out.substr(0, damaged), images + locked + rest);
  const std::string totals = "4 images read, 4 with the label, 1 file skipped, 2 errors\n";
  EXPECT_EQ(summary.out.substr(summary.out.size() - totals.size()), totals) << summary.out;

  const RunResult all = run({"-r", "--summary", "--all", "coll"});
  const std::string skipped = joined("coll/games.zip: readme.txt: skipped, not a D88 image\n");
  EXPECT_EQ(all.out.substr(0, images.size() + skipped.size()),
            joined("coll/games.zip: a.d88: 2 disks, label: disk 1, notes: 0\n") + skipped +
                joined("coll/games.zip: b.d88: 1 disk, label: disk 0, notes: 0\n"));

  for (const char* jobs : {"-j1", "-j4"}) {
    SCOPED_TRACE(jobs);
    EXPECT_EQ(run({"-r", "--summary", jobs, "coll"}).out, summary.out);
  }
}

// A member is read once, as a stream, and held only as far as its summary
// reads: one larger than a member may be held whole is summarized, with its
// size; one whose reads go past what the scan may hold is an error line.
TEST_F(CollectionArchiveTest, AMemberIsHeldOnlyAsFarAsItsSummaryReads) {
  constexpr std::int64_t kMiB = std::int64_t{1} << 20;
  struct Case {
    std::int64_t zeros;       // after the image
    std::int64_t secondDisk;  // where its disk size puts a second disk: 0 none
    std::string line;         // the JSON line from "size" on
  } cases[] = {
      {257 * kMiB, 0, ", \"disk_count\": 1, \"labelled_disks\": [0], \"note_count\": 0}"},
      {194 * kMiB, 193 * kMiB,
       ", \"error\": \"too large to summarize (its reads go past what may be held)\"}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Bytes image = buildImage({idSectorDisk(true)});
    const std::int64_t size = static_cast<std::int64_t>(image.size()) + c.zeros;
    const std::int64_t diskSize = c.secondDisk != 0 ? c.secondDisk : size;
    for (int i = 0; i < 4; ++i) image[28 + i] = static_cast<std::uint8_t>(diskSize >> (8 * i));
    put("big.zip", writeArchive(ArchiveKind::kZip, {{"big.d88", image, c.zeros}}));
    const RunResult json = run({"--summary", "--json", "-j1", "big.zip"});
    const std::string sized = c.secondDisk != 0 ? "" : ", \"size\": " + std::to_string(size);
    EXPECT_EQ(json.out.substr(0, json.out.find('\n')),
              "{\"file\": \"big.zip\", \"file_encoding\": \"utf-8\", \"member\": \"big.d88\", "
              "\"member_encoding\": \"utf-8\"" +
                  sized + c.line);
  }
}

TEST_F(CollectionArchiveTest, JsonLinesNameTheMember) {
  const RunResult lines = run({"-r", "--summary", "--json", "--all", "coll/games.zip"});
  EXPECT_EQ(lines.status, 0) << lines.err;
  std::istringstream in(lines.out);
  std::vector<nlohmann::json> read;
  for (std::string line; std::getline(in, line);) read.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(read.size(), 4U) << lines.out;
  EXPECT_EQ(read[0]["file"], "coll/games.zip");
  EXPECT_EQ(read[0]["member"], "a.d88");
  EXPECT_EQ(read[0]["disk_count"], 2);
  EXPECT_EQ(read[0]["labelled_disks"], nlohmann::json::array({1}));
  EXPECT_EQ(read[1]["member"], "readme.txt");
  EXPECT_EQ(read[1]["skipped"], "not a D88 image");
  EXPECT_EQ(read[2]["member"], "b.d88");
  EXPECT_EQ(read[3]["totals"]["images"], 2);
  EXPECT_EQ(read[3]["totals"]["skipped"], 1);
}

TEST_F(CollectionArchiveTest, FullReportsOfSeveralPathsReportArchivesAsOneArchiveIs) {
  const RunResult each = run({"coll/games.zip"});
  const RunResult plain = run({"coll/plain.d88"});
  const RunResult both = run({"coll/games.zip", "coll/plain.d88"});
  EXPECT_EQ(both.status, 0) << both.err;
  EXPECT_EQ(both.out, each.out + plain.out);
  EXPECT_NE(each.out.find("coll/games.zip: a.d88: "), std::string::npos) << each.out;
  const RunResult walked = run({"-r", "coll"});
  EXPECT_EQ(walked.status, 1);
  const std::string eachJoined = run({joined("coll/games.zip")}).out;
  EXPECT_EQ(walked.out.substr(0, eachJoined.size()), eachJoined);
  EXPECT_NE(walked.out.find(joined("coll/sub/more.7z: c.d88: ")), std::string::npos) << walked.out;
}

}  // namespace
