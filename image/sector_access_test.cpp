// Sector access: readSector, readSectors and listSectorIds on built disks.
#include <gtest/gtest.h>

#include "builder/d88_builder.h"
#include "image/d88_image.h"
#include "testing/test_support.h"

namespace {

class SectorAccessTest : public ::testing::Test {
 protected:
  // Writes the disks as the image file, opens it and selects disk 0.
  void load(const std::vector<DiskSpec>& disks) { loadBytes(buildImage(disks)); }
  void loadBytes(const Bytes& bytes) {
    ASSERT_TRUE(writeBytes(path, bytes));
    ASSERT_TRUE(image.open(path.c_str()));
    ASSERT_TRUE(image.selectDisk(0));
  }
  // What sectors R first..first+count-1 of track t hold, one after another.
  static std::string contents(int track, int first, int count) {
    std::string text;
    for (int r = first; r < first + count; ++r) text += asText(sectorContent(track, r));
    return text;
  }

  ScratchDir dir;
  std::string path = dir.file("image.d88");
  D88Image image;
  std::uint8_t buffer[4096] = {};
};

TEST_F(SectorAccessTest, ReadSectorReturnsAtMostLengthAndTheDataLength) {
  load({standardDisk(false)});
  struct Case {
    const char* label;
    int track, c, h, r, n, length, expected;
  } cases[] = {
      {"whole sector", 5, 2, 1, 7, 1, 300, 256}, {"part of it", 5, 2, 1, 7, 1, 100, 100},
      {"length 0", 5, 2, 1, 7, 1, 0, 0},         {"negative length", 5, 2, 1, 7, 1, -1, 0},
      {"last sector", 5, 2, 1, 18, 1, 256, 256}, {"no such R", 5, 2, 1, 19, 1, 256, 0},
      {"other N", 5, 2, 1, 7, 2, 256, 0},        {"other C", 5, 3, 1, 7, 1, 256, 0},
      {"other H", 5, 2, 0, 7, 1, 256, 0},        {"track 164", 164, 82, 0, 1, 1, 256, 0},
      {"track -1", -1, 0, 0, 1, 1, 256, 0},      {"absent track", 160, 80, 0, 1, 1, 256, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(image.readSector(c.track, c.c, c.h, c.r, c.n, buffer, c.length), c.expected);
    if (c.expected > 0) {
      EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), c.expected),
                asText(sectorContent(c.track, c.r)).substr(0, c.expected));
    }
  }
}

TEST_F(SectorAccessTest, TheDataLengthNotNSaysHowMuchASectorHolds) {
  DiskSpec disk;
  disk.tracks[0] = standardTrack(0, 3);
  disk.tracks[0][0].data.resize(100);        // R 1: 100 bytes, N 1
  disk.tracks[0][1].data.resize(300, 0xAA);  // R 2: 300 bytes, N 1
  load({disk});
  EXPECT_EQ(image.readSector(0, 0, 0, 1, 1, buffer, 256), 100);
  EXPECT_EQ(image.readSector(0, 0, 0, 2, 1, buffer, 1000), 300);
  EXPECT_EQ(image.readSector(0, 0, 0, 3, 1, buffer, 256), 256);  // found past both
  // A run takes 256 bytes a step at most, and ends at a short sector.
  EXPECT_EQ(image.readSectors(0, 0, 0, 2, 1, buffer, 768), 512);
  EXPECT_EQ(image.readSectors(0, 0, 0, 1, 1, buffer, 768), 0);
}

TEST_F(SectorAccessTest, TheFirstOfDuplicatedIdsWins) {
  DiskSpec disk;
  disk.tracks[0] = standardTrack(0, 3);
  disk.tracks[0][2].r = 2;  // a second R 2, holding R 3's data
  load({disk});
  ASSERT_EQ(image.readSector(0, 0, 0, 2, 1, buffer, 256), 256);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 256), asText(sectorContent(0, 2)));
}

TEST_F(SectorAccessTest, TheSectorCountOfEachRecordBoundsTheScan) {
  DiskSpec disk;
  disk.tracks[2] = standardTrack(2, 5);
  disk.tracks[2][1].sectorCount = 2;  // the scan ends after R 2
  disk.tracks[4] = standardTrack(4, 5);
  disk.tracks[4][0].sectorCount = 0;  // a track that holds no sectors
  load({disk});
  EXPECT_EQ(image.readSector(2, 1, 0, 2, 1, buffer, 256), 256);
  EXPECT_EQ(image.readSector(2, 1, 0, 3, 1, buffer, 256), 0);
  EXPECT_EQ(image.listSectorIds(2, buffer, 64), 8);
  EXPECT_EQ(image.readSector(4, 2, 0, 1, 1, buffer, 256), 0);
  EXPECT_EQ(image.listSectorIds(4, buffer, 64), 0);
}

TEST_F(SectorAccessTest, TrackOffsetsAreCheckedAgainstTheDiskSize) {
  DiskSpec disk;
  disk.tracks[0] = standardTrack(0, 1);
  disk.tracks[1] = standardTrack(1, 1);
  const std::uint32_t trackOneAt = kDiskHeaderSize + kSectorHeaderSize + 256;
  disk.diskSize = trackOneAt;  // track 1 starts exactly at the disk's end
  disk.trackOffset[2] = trackOneAt + 1;
  load({disk});
  // An offset equal to the disk size is accepted; one beyond it is not.
  EXPECT_EQ(image.readSector(1, 0, 1, 1, 1, buffer, 256), 256);
  EXPECT_EQ(image.listSectorIds(1, buffer, 64), 4);
  EXPECT_EQ(image.readSector(2, 1, 0, 1, 1, buffer, 256), 0);
  EXPECT_EQ(image.listSectorIds(2, buffer, 64), 0);
  EXPECT_EQ(image.listSectorIds(164, buffer, 64), 0);
  EXPECT_EQ(image.listSectorIds(-1, buffer, 64), 0);
  EXPECT_EQ(image.listSectorIds(3, buffer, 64), 0);
}

TEST_F(SectorAccessTest, TrackPositionsDoNotWrapAtFourGigabytes) {
  // Disk 1 starts at L, the end of disk 0; its track 0 offset points 688
  // bytes past 4 GiB, beyond the file. A 32-bit sum would wrap to 688, where
  // disk 0's track 0 holds a sector of the same ID.
  DiskSpec first;
  first.tracks[0] = standardTrack(0, 1);
  Bytes bytes = buildDisk(first);
  DiskSpec second;
  second.diskSize = 0xFFFFFFFFu;
  second.trackOffset[0] = static_cast<std::uint32_t>((1ull << 32) - bytes.size() + kDiskHeaderSize);
  const Bytes header = buildDisk(second);
  bytes.insert(bytes.end(), header.begin(), header.end());
  loadBytes(bytes);
  ASSERT_EQ(image.diskCount(), 2);
  ASSERT_TRUE(image.selectDisk(1));
  EXPECT_EQ(image.readSector(0, 0, 0, 1, 1, buffer, 256), 0);
  EXPECT_EQ(image.listSectorIds(0, buffer, 64), 0);
}

TEST_F(SectorAccessTest, RunsStepAcrossTracksAtTheLastSector) {
  load({standardDisk(false)});
  image.setSectorRange(1, 18);
  struct Case {
    const char* label;
    int track, c, h, r, total;
    std::string expected;
  } cases[] = {
      {"head 1 to head 0 of the next cylinder", 69, 34, 1, 15, 2816,
       contents(69, 15, 4) + contents(70, 1, 7)},
      {"head 0 to head 1", 66, 33, 0, 15, 1536, contents(66, 15, 4) + contents(67, 1, 2)},
      {"a last part step", 3, 1, 1, 17, 600, contents(3, 17, 2) + contents(4, 1, 1).substr(0, 88)},
      {"total 0", 3, 1, 1, 1, 0, ""},
      {"negative total", 3, 1, 1, 1, -5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(image.readSectors(c.track, c.c, c.h, c.r, 1, buffer, c.total),
              static_cast<int>(c.expected.size()));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), c.expected.size()), c.expected);
  }
}

TEST_F(SectorAccessTest, TheDefaultRangeEndsATrackAtSixteen) {
  load({standardDisk(false)});
  ASSERT_EQ(image.readSectors(0, 0, 0, 16, 1, buffer, 512), 512);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 512),
            contents(0, 16, 1) + contents(1, 1, 1));
}

TEST_F(SectorAccessTest, ARunAboveTheLastSectorStaysOnItsTrack) {
  load({standardDisk(false)});
  image.setSectorRange(1, 4);
  ASSERT_EQ(image.readSectors(0, 0, 0, 5, 1, buffer, 768), 768);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 768), contents(0, 5, 3));
}

TEST_F(SectorAccessTest, ARunEndsAtAMissingSector) {
  DiskSpec disk = standardDisk(false);
  disk.tracks[0].erase(disk.tracks[0].begin() + 2);  // no R 3
  load({disk});
  EXPECT_EQ(image.readSectors(0, 0, 0, 1, 1, buffer, 1024), 512);
}

TEST_F(SectorAccessTest, SizeCodesAreTakenUpTo23) {
  DiskSpec disk;
  disk.tracks[0] = standardTrack(0, 1);
  disk.tracks[0][0].n = 23;
  disk.tracks[0][0].data.resize(100);
  load({disk});
  EXPECT_EQ(image.readSectors(0, 0, 0, 1, 23, buffer, 100), 100);
  for (int n : {24, 31, 32, -1, 1000}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(image.readSectors(0, 0, 0, 1, n, buffer, 100), 0);
  }
}

TEST_F(SectorAccessTest, ListSectorIdsWritesWholeEntriesThatFit) {
  DiskSpec disk;
  disk.tracks[0] = standardTrack(0, 16);
  disk.tracks[0][3].n = 2;  // an odd record is listed as it stands
  load({disk});
  EXPECT_EQ(image.listSectorIds(0, buffer, 5), 4);
  EXPECT_EQ(image.listSectorIds(0, buffer, 3), 0);
  EXPECT_EQ(image.listSectorIds(0, buffer, -4), 0);
  std::fill(std::begin(buffer), std::end(buffer), 0xEE);
  ASSERT_EQ(image.listSectorIds(0, buffer, 1000), 64);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[2], 1);
  EXPECT_EQ(buffer[3], 1);
  EXPECT_EQ(buffer[4 * 3 + 2], 4);
  EXPECT_EQ(buffer[4 * 3 + 3], 2);
  EXPECT_EQ(buffer[4 * 15 + 2], 16);
  EXPECT_EQ(buffer[64], 0xEE);
}

TEST_F(SectorAccessTest, ARunRemembersTheFirstFlaggedSectorItCounted) {
  DiskSpec disk;
  disk.tracks[0] = standardTrack(0, 4);
  disk.tracks[1] = standardTrack(1, 4);
  disk.tracks[0][2].status = kStatusIdCrcError;  // R 3
  disk.tracks[1][0].deletedMark = kDeletedDataMark;
  disk.tracks[1][1].status = kStatusDataCrcError;
  disk.tracks[1][1].data.resize(100);  // R 2 of track 1 ends a run short
  load({disk});
  image.setSectorRange(1, 4);
  struct Case {
    const char* label;
    int track, r, total;
    bool found;
    int flaggedTrack, flaggedR;
  } cases[] = {
      {"clean sectors", 0, 1, 512, false, 0, 0},
      {"an ID CRC error, then a deleted mark", 0, 2, 4 * 256, true, 0, 3},
      {"across the track", 0, 4, 2 * 256, true, 1, 1},
      {"the short step is not counted", 1, 2, 256, false, 0, 0},
      {"nothing read", 5, 1, 256, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A run first that finds a flagged sector: each run starts afresh.
    image.readSectors(0, 0, 0, 3, 1, buffer, 256);
    image.readSectors(c.track, c.track >> 1, c.track & 1, c.r, 1, buffer, c.total);
    const D88Image::FoundSector& flagged = image.firstFlaggedSector();
    EXPECT_EQ(flagged.found, c.found);
    if (c.found) {
      EXPECT_EQ(flagged.track, c.flaggedTrack);
      EXPECT_EQ(flagged.header.r, c.flaggedR);
    }
    // A single read does not change what the last run found.
    image.readSector(1, 0, 1, 2, 1, buffer, 256);
    EXPECT_EQ(image.firstFlaggedSector().found, c.found);
  }
}

TEST_F(SectorAccessTest, AFileCutShortYieldsWhatIsThere) {
  // One track of one sector, cut at every length: a read returns exactly
  // the data bytes that remain, and never more.
  DiskSpec disk;
  disk.tracks[0] = standardTrack(0, 1);
  const Bytes whole = buildDisk(disk);
  const int dataAt = kDiskHeaderSize + kSectorHeaderSize;
  for (std::size_t size = kDiskHeaderSize; size <= whole.size(); ++size) {
    SCOPED_TRACE(size);
    loadBytes(Bytes(whole.begin(), whole.begin() + static_cast<long>(size)));
    const int expected = std::max(0, static_cast<int>(size) - dataAt);
    EXPECT_EQ(image.readSector(0, 0, 0, 1, 1, buffer, 256),
              size < static_cast<std::size_t>(dataAt) ? 0 : expected);
    EXPECT_EQ(image.readSectors(0, 0, 0, 1, 1, buffer, 256), expected == 256 ? 256 : 0);
    EXPECT_EQ(image.listSectorIds(0, buffer, 64), size < static_cast<std::size_t>(dataAt) ? 0 : 4);
  }
}

}  // namespace
