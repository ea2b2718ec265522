// d88info --hash end to end: the size, CRC32, MD5 and SHA-1 of a built
// image and of each of its disks, against values computed once with
// Python's zlib and hashlib, in the text report, its JSON and the summary.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "builder/d88_builder.h"
#include "testing/test_support.h"

namespace {

struct Hashes {
  long long size;
  const char* crc32;
  const char* md5;
  const char* sha1;

  std::string text() const {
    return "size " + std::to_string(size) + ", CRC32 " + crc32 + ", MD5 " + md5 + ", SHA-1 " + sha1;
  }
  nlohmann::json json() const {
    return {{"size", size}, {"crc32", crc32}, {"md5", md5}, {"sha1", sha1}};
  }
};

// buildImage({idSectorDisk(false), idSectorDisk(true)}): two disks of 960 bytes.
const Hashes kDisk0{960, "ea97fb83", "629e43174da1cee475cc424812c06f6e",
                    "3bf7b23d4c6e5471badb9546ecbe9611750ad6a9"};
const Hashes kDisk1{960, "6861f5a2", "b01c2b2486ee23e9b792f499c80936f7",
                    "ce8126c8a684c630c8de25113c7e695a2457c690"};

struct HashCase {
  const char* label;
  void (*change)(Bytes&);
  Hashes whole;  // of the whole file
  Hashes disk1;  // of its second disk
};

const HashCase kCases[] = {
    // Bytes past the last disk count for the file, for no disk.
    {"three bytes past the last disk",
     [](Bytes& b) {
       b.insert(b.end(), {'x', 'y', 'z'});
     },
     {1923, "de8c5e8e", "54a62ec55b929b1599b82e2212fb49b2",
      "730a989a61f42b8c58d8e3c09819880d1670364a"},
     kDisk1},
    // A disk that reaches past the end of the file is hashed to its end.
    {"the last disk cut short by 100 bytes",
     [](Bytes& b) { b.resize(b.size() - 100); },
     {1820, "4949496a", "091abb4a55d99747146abb161bf52126",
      "c3f36dfa8ee05dfd59867156c3c1999fc7b039e4"},
     {860, "6098a535", "2b2e7830867de2bac34f97188f1e383b",
      "71c44212d1fc6ad21ee771ebe0d9399f869639a0"}},
};

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class HashTest : public ::testing::Test {
 protected:
  RunResult run(std::vector<std::string> args) {
    args.insert(args.begin(), "d88info");
    return runProgram(D88INFO_BINARY, args, dir.path());
  }

  ScratchDir dir;
};

TEST_F(HashTest, HashesTheImageAndEachDisk) {
  for (const HashCase& c : kCases) {
    SCOPED_TRACE(c.label);
    Bytes bytes = buildImage({idSectorDisk(false), idSectorDisk(true)});
    c.change(bytes);
    ASSERT_TRUE(writeBytes(dir.file("a.d88"), bytes));

    const RunResult text = run({"--hash", "a.d88"});
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.err, "");
    const std::vector<std::string> lines = linesOf(text.out);
    ASSERT_GE(lines.size(), 6U);
    EXPECT_EQ(lines[1], "hash: " + c.whole.text());
    EXPECT_EQ(lines[2].rfind("disk 0 at offset 0: ", 0), 0U);
    EXPECT_EQ(lines[3], "  hash: " + kDisk0.text());
    EXPECT_EQ(lines[4].rfind("disk 1 at offset 960: ", 0), 0U);
    EXPECT_EQ(lines[5], "  hash: " + c.disk1.text());

    const RunResult json = run({"--hash", "--json", "a.d88"});
    EXPECT_EQ(json.status, 0);
    const nlohmann::json report = nlohmann::json::parse(json.out);
    EXPECT_EQ(report["hash"], c.whole.json());
    EXPECT_EQ(report["disks"][0]["hash"], kDisk0.json());
    EXPECT_EQ(report["disks"][1]["hash"], c.disk1.json());

    const RunResult summary = run({"--summary", "--hash", "a.d88"});
    EXPECT_EQ(summary.status, 0);
    // The image's hashes end its line.
    const std::string first = linesOf(summary.out).at(0);
    const std::string hashes = ", notes: ";
    EXPECT_EQ(first.substr(first.find(hashes) + hashes.size() + 1), ", " + c.whole.text());

    const RunResult lines2 = run({"--summary", "--hash", "--json", "a.d88"});
    EXPECT_EQ(lines2.status, 0);
    const nlohmann::json line = nlohmann::json::parse(linesOf(lines2.out).at(0));
    EXPECT_EQ(line["hash"], c.whole.json());
    EXPECT_EQ(line["disk_hashes"], nlohmann::json::array({kDisk0.json(), c.disk1.json()}));
  }
}

// Without --hash nothing is read for hashes and nothing of them is shown.
TEST_F(HashTest, NoHashesWithoutTheOption) {
  ASSERT_TRUE(writeBytes(dir.file("a.d88"), buildImage({idSectorDisk(true)})));
  EXPECT_EQ(run({"a.d88"}).out.find("hash"), std::string::npos);
  EXPECT_EQ(run({"--json", "a.d88"}).out.find("hash"), std::string::npos);
  EXPECT_EQ(run({"--summary", "--json", "a.d88"}).out.find("hash"), std::string::npos);
}

}  // namespace
