// Sector access: readSector, readSectors and listSectorIds on built disks.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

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
    EXPECT_EQ(image.readSector(c.track, {c.c, c.h, c.r, c.n}, buffer, c.length), c.expected);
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
  EXPECT_EQ(image.readSector(0, {0, 0, 1, 1}, buffer, 256), 100);
  EXPECT_EQ(image.readSector(0, {0, 0, 2, 1}, buffer, 1000), 300);
  EXPECT_EQ(image.readSector(0, {0, 0, 3, 1}, buffer, 256), 256);  // found past both
  // A run takes 256 bytes a step at most, and ends at a short sector.
  EXPECT_EQ(image.readSectors(0, {0, 0, 2, 1}, buffer, 768), 512);
  EXPECT_EQ(image.readSectors(0, {0, 0, 1, 1}, buffer, 768), 0);
}

TEST_F(SectorAccessTest, TheFirstOfDuplicatedIdsWins) {
  DiskSpec disk;
  disk.tracks[0] = standardTrack(0, 3);
  disk.tracks[0][2].r = 2;  // a second R 2, holding R 3's data
  load({disk});
  ASSERT_EQ(image.readSector(0, {0, 0, 2, 1}, buffer, 256), 256);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 256), asText(sectorContent(0, 2)));
}

TEST_F(SectorAccessTest, TheSectorCountOfEachRecordBoundsTheScan) {
  DiskSpec disk;
  disk.tracks[2] = standardTrack(2, 5);
  disk.tracks[2][1].sectorCount = 2;  // the scan ends after R 2
  disk.tracks[4] = standardTrack(4, 5);
  disk.tracks[4][0].sectorCount = 0;  // a track that holds no sectors
  load({disk});
  EXPECT_EQ(image.readSector(2, {1, 0, 2, 1}, buffer, 256), 256);
  EXPECT_EQ(image.readSector(2, {1, 0, 3, 1}, buffer, 256), 0);
  EXPECT_EQ(image.listSectorIds(2, buffer, 64), 8);
  EXPECT_EQ(image.readSector(4, {2, 0, 1, 1}, buffer, 256), 0);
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
  EXPECT_EQ(image.readSector(1, {0, 1, 1, 1}, buffer, 256), 256);
  EXPECT_EQ(image.listSectorIds(1, buffer, 64), 4);
  EXPECT_EQ(image.readSector(2, {1, 0, 1, 1}, buffer, 256), 0);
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
  EXPECT_EQ(image.readSector(0, {0, 0, 1, 1}, buffer, 256), 0);
  EXPECT_EQ(image.listSectorIds(0, buffer, 64), 0);
}

TEST_F(SectorAccessTest, ASectorPastFourGigabytesIsRead) {
  // Disk 0 is 4 GiB - 16 bytes of holes; disk 1 starts past 4 GiB. Seeks
  // and the file's size must be 64-bit to reach it.
  DiskSpec first;
  first.diskSize = 0xFFFFFFF0u;
  DiskSpec second;
  second.tracks[0] = standardTrack(0, 2);
  const Bytes head = buildDisk(first);
  const Bytes tail = buildDisk(second);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(head.data()),
              static_cast<std::streamsize>(head.size()));
    out.seekp(std::streamoff{0xFFFFFFF0});
    out.write(reinterpret_cast<const char*>(tail.data()),
              static_cast<std::streamsize>(tail.size()));
    ASSERT_TRUE(out.good());
  }
  ASSERT_TRUE(image.open(path.c_str()));
  EXPECT_EQ(image.fileSize(), std::int64_t{0xFFFFFFF0} + static_cast<std::int64_t>(tail.size()));
  ASSERT_EQ(image.diskCount(), 2);
  EXPECT_EQ(image.diskOffset(1), std::int64_t{0xFFFFFFF0});
  ASSERT_TRUE(image.selectDisk(1));
  ASSERT_EQ(image.readSector(0, {0, 0, 2, 1}, buffer, 256), 256);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 256), asText(sectorContent(0, 2)));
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
    ASSERT_EQ(image.readSectors(c.track, {c.c, c.h, c.r, 1}, buffer, c.total),
              static_cast<int>(c.expected.size()));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), c.expected.size()), c.expected);
  }
}

TEST_F(SectorAccessTest, TheDefaultRangeEndsATrackAtSixteen) {
  load({standardDisk(false)});
  ASSERT_EQ(image.readSectors(0, {0, 0, 16, 1}, buffer, 512), 512);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 512),
            contents(0, 16, 1) + contents(1, 1, 1));
}

TEST_F(SectorAccessTest, ARunAboveTheLastSectorStaysOnItsTrack) {
  load({standardDisk(false)});
  image.setSectorRange(1, 4);
  ASSERT_EQ(image.readSectors(0, {0, 0, 5, 1}, buffer, 768), 768);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 768), contents(0, 5, 3));
}

TEST_F(SectorAccessTest, ARunEndsAtAMissingSector) {
  DiskSpec disk = standardDisk(false);
  disk.tracks[0].erase(disk.tracks[0].begin() + 2);  // no R 3
  load({disk});
  EXPECT_EQ(image.readSectors(0, {0, 0, 1, 1}, buffer, 1024), 512);
}

TEST_F(SectorAccessTest, SizeCodesAreTakenUpTo23) {
  DiskSpec disk;
  disk.tracks[0] = standardTrack(0, 1);
  disk.tracks[0][0].n = 23;
  disk.tracks[0][0].data.resize(100);
  load({disk});
  EXPECT_EQ(image.readSectors(0, {0, 0, 1, 23}, buffer, 100), 100);
  for (int n : {24, 31, 32, -1, 1000}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(image.readSectors(0, {0, 0, 1, n}, buffer, 100), 0);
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
    image.readSectors(0, {0, 0, 3, 1}, buffer, 256);
    image.readSectors(c.track, {c.track >> 1, c.track & 1, c.r, 1}, buffer, c.total);
    const D88Image::FoundSector& flagged = image.firstFlaggedSector();
    EXPECT_EQ(flagged.found, c.found);
    if (c.found) {
      EXPECT_EQ(flagged.track, c.flaggedTrack);
      EXPECT_EQ(flagged.header.r, c.flaggedR);
    }
    // A single read does not change what the last run found.
    image.readSector(1, {0, 1, 2, 1}, buffer, 256);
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
    EXPECT_EQ(image.readSector(0, {0, 0, 1, 1}, buffer, 256),
              size < static_cast<std::size_t>(dataAt) ? 0 : expected);
    EXPECT_EQ(image.readSectors(0, {0, 0, 1, 1}, buffer, 256), expected == 256 ? 256 : 0);
    EXPECT_EQ(image.listSectorIds(0, buffer, 64), size < static_cast<std::size_t>(dataAt) ? 0 : 4);
  }
}

// The records a reader keeps must give every call exactly what a fresh
// reader, walking the file for that call alone, gives. The image is made of
// the tracks where kept records could go wrong.
class KeptRecordsTest : public ::testing::Test {
 protected:
  struct Query {
    int disk;
    char kind;  // L: listSectorRecords, I: listSectorIds, S: readSector, R: readSectors
    int track, c, h, r, n, size;
  };

  void SetUp() override {
    DiskSpec first;
    first.tracks[0] = standardTrack(0, 6);
    first.tracks[0][2].sectorCount = 3;  // the counts disagree: the track ends here
    // Track 1 starts at track 0's second record and runs on into track 2.
    first.trackOffset[1] = kDiskHeaderSize + kSectorHeaderSize + 256;
    first.tracks[2] = standardTrack(2, 4);
    first.tracks[2][3].r = 2;  // a second R 2
    const std::uint32_t firstSize = static_cast<std::uint32_t>(buildDisk(first).size());
    // Track 3 starts at the disk's end: the next disk's header, read as a
    // record whose data runs up to that disk's track 0.
    first.trackOffset[3] = firstSize;

    DiskSpec second;
    second.name = std::string("\x01\x01\x01\x01\x02\x00", 6) + std::string(8, '\0') + "\xA0\x02";
    second.tracks[0] = standardTrack(0, 3);
    second.trackOffset[1] = kDiskHeaderSize;  // shares track 0's start
    second.tracks[4] = standardTrack(4, 2);
    second.tracks[4][0].sectorCount = 0;  // holds no sectors
    second.tracks[5] = standardTrack(5, 3);
    second.trackOffset[6] = kDiskHeaderSize + 5;  // into a header: records of other bytes
    Bytes bytes = buildImage({first, second});
    bytes.resize(bytes.size() - 100);  // track 5's last record is cut short
    ASSERT_TRUE(writeBytes(path, bytes));

    // Every call on tracks 0-7 of both disks, with each ID a track lists
    // and one it lacks.
    D88Image lister;
    ASSERT_TRUE(lister.open(path.c_str()));
    for (int disk = 0; disk < 2; ++disk) {
      ASSERT_TRUE(lister.selectDisk(disk));
      for (int t = 0; t < 8; ++t) {
        queries.push_back({disk, 'L', t, 0, 0, 0, 0, 200});
        queries.push_back({disk, 'I', t, 0, 0, 0, 0, 5});
        queries.push_back({disk, 'I', t, 0, 0, 0, 0, 400});
        queries.push_back({disk, 'S', t, t >> 1, t & 1, 9, 1, 300});
        SectorListing records[100];
        const int count = lister.listSectorRecords(t, records, 100);
        for (int i = 0; i < count; ++i) {
          const SectorHeader& h = records[i].header;
          queries.push_back({disk, 'S', t, h.c, h.h, h.r, h.n, 300});
          queries.push_back({disk, 'R', t, h.c, h.h, h.r, h.n, 1000});
        }
      }
    }
  }

  std::string answer(D88Image& image, const Query& q) {
    std::ostringstream text;
    if (!image.selectDisk(q.disk)) return "no disk";
    image.setSectorRange(1, 3);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(q.size));
    int got = 0;
    if (q.kind == 'L') {
      std::vector<SectorListing> records(static_cast<std::size_t>(q.size));
      got = image.listSectorRecords(q.track, records.data(), q.size);
      for (int i = 0; i < got; ++i) {
        const SectorHeader& h = records[static_cast<std::size_t>(i)].header;
        text << records[static_cast<std::size_t>(i)].position << ':' << +h.c << ',' << +h.h << ','
             << +h.r << ',' << +h.n << ',' << h.sectorCount << ',' << h.dataLength << ' ';
      }
    } else if (q.kind == 'I') {
      got = image.listSectorIds(q.track, bytes.data(), q.size);
    } else if (q.kind == 'S') {
      got = image.readSector(q.track, {q.c, q.h, q.r, q.n}, bytes.data(), q.size);
    } else {
      got = image.readSectors(q.track, {q.c, q.h, q.r, q.n}, bytes.data(), q.size);
    }
    if (q.kind != 'L') text << std::string(bytes.begin(), bytes.begin() + std::max(got, 0));
    return std::to_string(got) + " " + text.str();
  }

  ScratchDir dir;
  std::string path = dir.file("image.d88");
  std::vector<Query> queries;
};

TEST_F(KeptRecordsTest, AKeptTrackGivesWhatAFreshWalkGives) {
  std::vector<std::string> fresh;
  for (const Query& q : queries) {
    D88Image image;
    EXPECT_TRUE(image.open(path.c_str()));
    fresh.push_back(answer(image, q));
  }
  // A sample of what the image must give, so that the fresh answers are
  // known to be right where the kept records differ most from them.
  const auto find = [&](int disk, char kind, int track, int size) {
    for (std::size_t i = 0; i < queries.size(); ++i) {
      const Query& q = queries[i];
      if (q.disk == disk && q.kind == kind && q.track == track && q.size == size) return fresh[i];
    }
    return std::string("none");
  };
  EXPECT_EQ(find(0, 'I', 0, 400).substr(0, 3), "12 ");  // 3 records: the third's count
  // From track 0's second record to track 2's first, whose count of 4 ends
  // the walk at its sixth record.
  EXPECT_EQ(find(0, 'I', 1, 400).substr(0, 3), "24 ");
  EXPECT_EQ(find(0, 'I', 3, 400).substr(0, 3), "12 ");  // the header, then 2 records
  EXPECT_EQ(find(1, 'I', 1, 400), find(1, 'I', 0, 400));
  EXPECT_EQ(find(1, 'I', 4, 400), "0 ");

  struct Reader {
    const char* label;
    int capacity;
    bool backwards;
  } readers[] = {
      {"kept, in order", RecordIndex::kDefaultCapacity, false},
      {"kept, backwards", RecordIndex::kDefaultCapacity, true},
      {"none kept", 0, false},
      {"three kept, backwards", 3, true},
  };
  for (const Reader& reader : readers) {
    SCOPED_TRACE(reader.label);
    D88Image image;
    image.setIndexCapacity(reader.capacity);
    ASSERT_TRUE(image.open(path.c_str()));
    // Twice: the second pass finds every track kept.
    for (int pass = 0; pass < 2; ++pass) {
      for (std::size_t k = 0; k < queries.size(); ++k) {
        const std::size_t i = reader.backwards ? queries.size() - 1 - k : k;
        const Query& q = queries[i];
        SCOPED_TRACE(::testing::Message() << "disk " << q.disk << " " << q.kind << " track "
                                          << q.track << " R " << q.r << " size " << q.size);
        ASSERT_EQ(answer(image, q), fresh[i]);
      }
    }
  }
}

}  // namespace
