// The container: enumeration of disks, selection, names, closing.
#include "image/d88_image.h"

#include <gtest/gtest.h>

#include "builder/d88_builder.h"
#include "testing/test_support.h"

namespace {

// A disk of nothing but its header.
DiskSpec headerOnly(const std::string& name = "") {
  DiskSpec disk;
  disk.name = name;
  return disk;
}

class D88ImageTest : public ::testing::Test {
 protected:
  // Writes bytes as the image file and opens it.
  void openBytes(const Bytes& bytes) {
    // A failed ASSERT returns from this helper only; the test is marked as failed, but its body
    // goes on after the call.
    ASSERT_TRUE(writeBytes(path, bytes));
    ASSERT_TRUE(image.open(path.c_str()));
  }

  // The order of the members matters: path's initializer calls dir.file(), and destruction runs in
  // reverse, so image closes its file before dir is destroyed.
  ScratchDir dir;
  std::string path = dir.file("image.d88");
  D88Image image;
};

TEST_F(D88ImageTest, FreshReaderHasNothingOpen) {
  EXPECT_EQ(image.diskCount(), 0);
  EXPECT_EQ(image.currentDisk(), -1);
  EXPECT_EQ(image.mediaType(), -1);
  EXPECT_STREQ(image.diskName(), "");
  // With no source, selectDisk() returns before it looks at the index.
  EXPECT_FALSE(image.selectDisk(0));
  std::uint8_t buffer[256];
  EXPECT_EQ(image.readSector(0, {0, 0, 1, 1}, buffer, 256), 0);
}

TEST_F(D88ImageTest, OpenFailsOnlyWhenTheFileCannotBeOpened) {
  EXPECT_FALSE(image.open(dir.file("missing.d88").c_str()));
  EXPECT_EQ(image.diskCount(), 0);
  // A folder is no file, on any platform.
  EXPECT_FALSE(image.open(dir.path().c_str()));
  EXPECT_EQ(image.diskCount(), 0);
}

TEST_F(D88ImageTest, APathIsReadAsUtf8) {
  // Spelled as byte escapes, the name is the same UTF-8 whatever character set the compiler gives
  // to plain literals.
  const std::string japanese =
      dir.file("\xE3\x83\x87\xE3\x82\xA3\xE3\x82\xB9\xE3\x82\xAF.d88");  // ディスク.d88
  ASSERT_TRUE(writeBytes(japanese, buildDisk(headerOnly("JAPANESE"))));
  ASSERT_TRUE(image.open(japanese.c_str()));
  EXPECT_EQ(image.diskCount(), 1);
}

TEST_F(D88ImageTest, FilesTooShortForAHeaderHoldNoDisk) {
  // The last size is 687, one byte less than a whole header of 688, so the first read in
  // recordDisks() comes back short and the count stays 0.
  for (std::size_t size : {0, 1, kDiskHeaderSize - 1}) {
    SCOPED_TRACE(size);
    Bytes bytes = buildDisk(headerOnly());
    bytes.resize(size);
    openBytes(bytes);
    EXPECT_EQ(image.diskCount(), 0);
    EXPECT_FALSE(image.selectDisk(0));
  }
}

TEST_F(D88ImageTest, DisksAreFoundByTheirSizesInFileOrder) {
  DiskSpec first = headerOnly("FIRST");
  first.mediaType = 0x20;
  first.tracks[0] = standardTrack(0, 2);
  DiskSpec second = headerOnly("SECOND");
  second.mediaType = 0x10;
  Bytes bytes = buildImage({first, second});
  bytes.resize(bytes.size() + kDiskHeaderSize - 1);  // a partial third header
  openBytes(bytes);

  ASSERT_EQ(image.diskCount(), 2);
  // The second disk is chosen first, so going back to disk 0 must replace the name and media type
  // that were already loaded.
  ASSERT_TRUE(image.selectDisk(1));
  EXPECT_EQ(image.currentDisk(), 1);
  EXPECT_STREQ(image.diskName(), "SECOND");
  EXPECT_EQ(image.mediaType(), 0x10);
  ASSERT_TRUE(image.selectDisk(0));
  EXPECT_STREQ(image.diskName(), "FIRST");
  EXPECT_EQ(image.mediaType(), 0x20);
}

TEST_F(D88ImageTest, TheFlagBytesOfTheHeadersAreDecoded) {
  DiskSpec disk = headerOnly();
  disk.writeProtect = kWriteProtected;
  disk.tracks[0] = standardTrack(0, 2);
  // Only the second sector is changed; the first keeps its plain values and shows that flags are
  // decoded for each record separately.
  disk.tracks[0][1].density = kSingleDensity;
  disk.tracks[0][1].deletedMark = kDeletedDataMark;
  disk.tracks[0][1].status = kStatusDataCrcError;
  openBytes(buildImage({disk, headerOnly()}));
  ASSERT_TRUE(image.selectDisk(0));
  EXPECT_EQ(image.writeProtect(), kWriteProtected);
  SectorListing records[2];
  ASSERT_EQ(image.listSectorRecords(0, records, 2), 2);
  EXPECT_FALSE(records[0].header.isFlagged());
  EXPECT_EQ(records[0].header.density, kDoubleDensity);
  const SectorHeader& odd = records[1].header;
  EXPECT_EQ(odd.density, kSingleDensity);
  EXPECT_TRUE(odd.isDeleted());
  EXPECT_EQ(odd.status, kStatusDataCrcError);
  EXPECT_STREQ(sectorStatusName(odd.status), "data CRC error");
  EXPECT_EQ(sectorStatusName(0x01), nullptr);
  // The second disk has no write protection, so the flag of the first must not survive the change
  // of disk.
  ASSERT_TRUE(image.selectDisk(1));
  EXPECT_EQ(image.writeProtect(), 0);
}

TEST_F(D88ImageTest, AtMostSixtyFourDisksAreFound) {
  // One disk more than the limit: indices 0 to 63 are recorded, and the 65th header is never read.
  openBytes(buildImage(std::vector<DiskSpec>(65, headerOnly())));
  EXPECT_EQ(image.diskCount(), 64);
  EXPECT_TRUE(image.selectDisk(63));
  EXPECT_FALSE(image.selectDisk(64));
}

TEST_F(D88ImageTest, ADiskOfSizeZeroIsCountedAtEachStep) {
  DiskSpec disk = headerOnly("LOOP");
  // Each step adds 0, so all 64 entries hold position 0 and any index, such as 40, selects this
  // same header.
  disk.diskSize = 0;
  openBytes(buildDisk(disk));
  EXPECT_EQ(image.diskCount(), 64);
  ASSERT_TRUE(image.selectDisk(40));
  EXPECT_STREQ(image.diskName(), "LOOP");
}

TEST_F(D88ImageTest, DiskPositionsDoNotWrapAtFourGigabytes) {
  // 688 + (2^32 - 688) lands at 4 GiB, past the file: with 32-bit positions
  // it would wrap to 0 and find disk 0 again.
  DiskSpec first = headerOnly("FIRST");
  DiskSpec second = headerOnly("SECOND");
  // This is 2^32 - 688, written so that no step needs a value beyond 32 bits.
  second.diskSize = 0xFFFFFFFFu - kDiskHeaderSize + 1;
  openBytes(buildImage({first, second}));
  // The starts are 0 and 688, and the read at 4 GiB finds nothing. A wrapped position would
  // alternate between 0 and 688 until the limit gave 64 disks.
  EXPECT_EQ(image.diskCount(), 2);
}

TEST_F(D88ImageTest, ADiskPastTwoGigabytesIsFoundAndRead) {
  // Past what a 32-bit long holds; the file is sparse.
  DiskSpec first = headerOnly("FIRST");
  // The size field alone places the second disk: the first is just a header, followed by a hole up
  // to the offset where writeSparse puts the next one.
  first.diskSize = kPastTwoGigabytes;
  ASSERT_TRUE(writeSparse(
      path, {{0, buildDisk(first)}, {kPastTwoGigabytes, buildDisk(idSectorDisk(true))}}));
  ASSERT_TRUE(image.open(path.c_str()));
  ASSERT_EQ(image.diskCount(), 2);
  ASSERT_TRUE(image.selectDisk(1));
  std::uint8_t buffer[256];
  EXPECT_EQ(image.readSector(0, {0, 0, 1, 1}, buffer, 256), 256);
  // Compares with the data of a freshly built copy of the same disk, so a read from a wrong offset
  // shows up even when its length is right.
  EXPECT_EQ(Bytes(buffer, buffer + 256), idSectorDisk(true).tracks[0][0].data);
}

TEST_F(D88ImageTest, TheNameEndsAtTheFirstNulOrAfterSixteenBytes) {
  // Each raw name goes into the header, and name is what diskName() must give back. The explicit
  // length 5 keeps the NUL inside "AB\0CD", which a plain literal would cut to "AB" before the
  // reader saw it. The 20-character name loses its last four, and bytes outside ASCII come through
  // unchanged.
  struct Case {
    std::string raw;
    const char* name;
  } cases[] = {
      {"", ""},
      {"SYSTEM", "SYSTEM"},
      {std::string("AB\0CD", 5), "AB"},
      {"0123456789ABCDEFGHIJ", "0123456789ABCDEF"},
      {"\x01\xFFname", "\x01\xFFname"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openBytes(buildDisk(headerOnly(c.raw)));
    ASSERT_TRUE(image.selectDisk(0));
    EXPECT_STREQ(image.diskName(), c.name);
  }
}

TEST_F(D88ImageTest, AFailedSelectionLeavesNoDiskCurrent) {
  DiskSpec disk = headerOnly("NAMED");
  disk.tracks[0] = standardTrack(0, 1);
  openBytes(buildDisk(disk));
  // One below the range, the first index past the only disk, and one far outside.
  for (int index : {-1, 1, 1000}) {
    SCOPED_TRACE(index);
    // Selected anew in each round, so that every failure starts with a current disk to lose.
    ASSERT_TRUE(image.selectDisk(0));
    EXPECT_FALSE(image.selectDisk(index));
    EXPECT_EQ(image.currentDisk(), -1);
    EXPECT_EQ(image.mediaType(), -1);
    EXPECT_STREQ(image.diskName(), "");
    std::uint8_t buffer[256];
    EXPECT_EQ(image.readSector(0, {0, 0, 1, 1}, buffer, 256), 0);
  }
}

TEST_F(D88ImageTest, ClosingForgetsTheDisks) {
  DiskSpec disk = headerOnly();
  disk.tracks[0] = standardTrack(0, 1);
  openBytes(buildDisk(disk));
  ASSERT_TRUE(image.selectDisk(0));
  EXPECT_TRUE(image.open(nullptr));
  EXPECT_EQ(image.diskCount(), 0);
  EXPECT_EQ(image.currentDisk(), -1);
  EXPECT_EQ(image.mediaType(), -1);
  // The index was valid a moment ago; it fails now because the source is gone.
  EXPECT_FALSE(image.selectDisk(0));
  std::uint8_t buffer[256];
  EXPECT_EQ(image.readSector(0, {0, 0, 1, 1}, buffer, 256), 0);
  EXPECT_TRUE(image.open(nullptr));  // closing a closed reader is harmless
}

TEST_F(D88ImageTest, OpeningAnotherFileReplacesTheFirst) {
  openBytes(buildImage({headerOnly("ONE"), headerOnly("TWO")}));
  // Leaves a current disk and a name behind, which the next open has to drop although the new file
  // also has a disk 0.
  ASSERT_TRUE(image.selectDisk(1));
  const std::string other = dir.file("other.d88");
  ASSERT_TRUE(writeBytes(other, buildDisk(headerOnly("OTHER"))));
  ASSERT_TRUE(image.open(other.c_str()));
  EXPECT_EQ(image.diskCount(), 1);
  EXPECT_EQ(image.currentDisk(), -1);
  EXPECT_STREQ(image.diskName(), "");
  ASSERT_TRUE(image.selectDisk(0));
  EXPECT_STREQ(image.diskName(), "OTHER");
}

TEST(ReadLeTest, AssemblesLittleEndianBytes) {
  const std::uint8_t bytes[] = {0x01, 0x02, 0x03, 0xFF};
  EXPECT_EQ(readLe16(bytes), 0x0201u);
  // Starts at the third byte: 0x03 is the low half and 0xFF the high one. In the next check 0xFF
  // is the top byte, and the result must still be a positive unsigned value.
  EXPECT_EQ(readLe16(bytes + 2), 0xFF03u);
  EXPECT_EQ(readLe32(bytes), 0xFF030201u);
}

}  // namespace
