// The hostile shapes of builder/hostile_shapes.h, small: the programs give
// on them what they give on the same records laid out plainly, and
// d88info's folded listing names exactly the records a walk of each track
// finds.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <utility>

#include "builder/hostile_shapes.h"
#include "image/d88_image.h"
#include "testing/test_support.h"

namespace {

class HostileImagesTest : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::string image = dir.file("image.d88");
};

// Everything d88cut leaves in folder dir: its output, status and files.
std::string cutEverything(const std::string& image, const std::string& dir) {
  const RunResult result = runProgram(D88CUT_BINARY, {"d88cut", image, "1"}, dir);
  std::string all = result.out + result.err + "status " + std::to_string(result.status) + "\n";
  for (const std::string& name : listDir(dir)) all += name + ":" + readFileText(dir + "/" + name);
  return all;
}

TEST_F(HostileImagesTest, TracksThatLeadIntoALongRunGiveTheFilesOfThePlainDisks) {
  ScratchDir plainDir, longDir;
  const std::string plain = dir.file("plain.d88");
  ASSERT_TRUE(writeBytes(plain, plainLongRunDisks(2)));
  ASSERT_TRUE(writeBytes(image, hostileLongRun(2, 3000)));
  const std::string expected = cutEverything(plain, plainDir.path());
  EXPECT_NE(expected.find("MB014:"), std::string::npos);
  EXPECT_EQ(cutEverything(image, longDir.path()), expected);
}

// A reader that keeps none, some or all of the records reads every sector
// of the long run as the plain disks hold it.
TEST_F(HostileImagesTest, AFullRecordIndexGivesTheSameSectors) {
  const std::string plainPath = dir.file("plain.d88");
  ASSERT_TRUE(writeBytes(plainPath, plainLongRunDisks(2)));
  ASSERT_TRUE(writeBytes(image, hostileLongRun(2, 3000)));
  D88Image plain;
  ASSERT_TRUE(plain.open(plainPath.c_str()));
  for (int capacity : {RecordIndex::kDefaultCapacity, 0, 1000}) {
    SCOPED_TRACE(capacity);
    D88Image reader;
    reader.setIndexCapacity(capacity);
    ASSERT_TRUE(reader.open(image.c_str()));
    for (int disk = 0; disk < 2; ++disk) {
      ASSERT_TRUE(reader.selectDisk(disk));
      ASSERT_TRUE(plain.selectDisk(disk));
      reader.setSectorRange(1, 18);
      plain.setSectorRange(1, 18);
      for (int track = 0; track < 160; track += 7) {
        SCOPED_TRACE(::testing::Message() << "disk " << disk << " track " << track);
        std::vector<std::uint8_t> want(18 * 256 * 2), got(want.size());
        const int size = static_cast<int>(want.size());
        ASSERT_EQ(reader.readSectors(track, {track >> 1, track & 1, 3, 1}, got.data(), size),
                  plain.readSectors(track, {track >> 1, track & 1, 3, 1}, want.data(), size));
        EXPECT_EQ(got, want);
        EXPECT_EQ(reader.readSector(track, {track >> 1, track & 1, 18, 1}, got.data(), 256), 256);
        EXPECT_EQ(reader.readSector(track, {track >> 1, track & 1, 19, 1}, got.data(), 256), 0);
      }
    }
  }
}

// One record as the JSON lists it and as the reader finds it.
using Fact = std::array<long long, 10>;
Fact factOf(const SectorListing& r) {
  const SectorHeader& h = r.header;
  return {r.position,    h.c,          h.h,       h.r,           h.n,
          h.sectorCount, h.dataLength, h.density, h.deletedMark, h.status};
}

// The records of every track of d88info --json --sectors, with what
// same_as names written out and each run of `repeat` records unfolded.
std::map<std::pair<int, int>, std::vector<Fact>> unfold(const nlohmann::json& doc) {
  std::map<std::pair<int, int>, std::vector<Fact>> tracks;
  for (const nlohmann::json& disk : doc["disks"]) {
    for (const nlohmann::json& track : disk["tracks"]) {
      std::vector<Fact>& facts = tracks[{disk["index"], track["track"]}];
      if (track.contains("same_as")) {
        const nlohmann::json& same = track["same_as"];
        const std::vector<Fact>& earlier = tracks.at({same["disk"], same["track"]});
        const int from = same["record"].get<int>() - 1;
        const int count = same["count"];
        EXPECT_LE(from + count, static_cast<int>(earlier.size()));
        facts.assign(earlier.begin() + from, earlier.begin() + from + count);
      }
      for (const nlohmann::json& r : track.value("records", nlohmann::json::array())) {
        for (int k = 0; k < r["repeat"]; ++k) {
          facts.push_back({r["offset"].get<long long>() +
                               k * (kSectorHeaderSize + r["data_length"].get<long long>()),
                           r["c"].get<long long>(), r["h"].get<long long>(),
                           r["r"].get<long long>(), r["n"].get<long long>(),
                           r["sector_count"].get<long long>(), r["data_length"].get<long long>(),
                           r["density"].get<long long>(), r["deleted_mark"].get<long long>(),
                           r["status"].get<long long>()});
        }
      }
      EXPECT_EQ(static_cast<int>(facts.size()), track["record_count"]);
    }
  }
  return tracks;
}

TEST_F(HostileImagesTest, TheFoldedListingHoldsTheRecordsOfEveryTrack) {
  const struct {
    const char* label;
    Bytes bytes;
  } shapes[] = {
      // 22 disks of 200 records: a chain read ahead in more than one step.
      {"staggered, one ID", hostileStaggered(22, false, 200, 40)},
      {"staggered, R varying", hostileStaggered(22, true, 200, 40)},
      {"long run", hostileLongRun(2, 300)},
  };
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.label);
    ASSERT_TRUE(writeBytes(image, shape.bytes));
    const RunResult result =
        runProgram(D88INFO_BINARY, {"d88info", "--json", "--sectors", image}, dir.path());
    ASSERT_EQ(result.status, 0);
    EXPECT_LT(result.out.size(), 20 * shape.bytes.size());
    const auto tracks = unfold(nlohmann::json::parse(result.out));

    D88Image reader;
    ASSERT_TRUE(reader.open(image.c_str()));
    std::vector<SectorListing> records(65535);
    std::size_t present = 0;
    std::map<std::int64_t, std::vector<Fact>> walks;
    for (int disk = 0; disk < reader.diskCount(); ++disk) {
      ASSERT_TRUE(reader.selectDisk(disk));
      for (int track = 0; track < kTrackCount; ++track) {
        const std::uint32_t offset = reader.currentTrackOffset(track);
        if (offset == 0 || offset > reader.currentDiskSize()) continue;
        ++present;
        SCOPED_TRACE(::testing::Message() << "disk " << disk << " track " << track);
        // Tracks that start at the same place are walked once here too.
        std::vector<Fact>& walked = walks[reader.diskOffset(disk) + offset];
        if (walked.empty()) {
          const int count = reader.listSectorRecords(track, records.data(), 65535);
          for (int i = 0; i < count; ++i) walked.push_back(factOf(records[i]));
        }
        const auto listed = tracks.find({disk, track});
        ASSERT_NE(listed, tracks.end());
        EXPECT_EQ(listed->second, walked);
      }
    }
    EXPECT_EQ(tracks.size(), present);
  }
}

}  // namespace
