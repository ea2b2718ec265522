// What describeDisk finds on built images, before any of it is formatted:
// the verdict on the label, the notes with their first places, and the
// facts of tracks whose records are shared with other tracks and disks.
#include "d88info/disk_report.h"

#include <gtest/gtest.h>

#include <sstream>

#include "builder/d88_builder.h"
#include "builder/hostile_shapes.h"
#include "testing/test_support.h"

namespace {

class DiskReportTest : public ::testing::Test {
 protected:
  // Describes the disks of the image made of bytes: all of them, in file
  // order or backwards, or only disk `only`; with a chain of at most
  // chainCapacity records.
  enum Order { kInOrder, kBackwards, kAlone };
  std::vector<DiskReport> describe(const Bytes& bytes, Order order, int only = 0,
                                   int chainCapacity = TrackWalks::kMaxChain) {
    EXPECT_TRUE(writeBytes(path, bytes));
    D88Image image;
    EXPECT_TRUE(image.open(path.c_str()));
    TrackWalks walks;
    walks.setChainCapacity(chainCapacity);
    const int count = image.diskCount();
    std::vector<DiskReport> reports(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
      const int disk = order == kAlone ? only : order == kBackwards ? count - 1 - k : k;
      EXPECT_TRUE(describeDisk(image, walks, disk, image.fileSize(), reports[disk]));
      if (order == kAlone) break;
    }
    return reports;
  }
  DiskReport describeOne(const DiskSpec& disk) { return describe(buildDisk(disk), kAlone)[0]; }

  ScratchDir dir;
  std::string path = dir.file("image.d88");
};

TEST_F(DiskReportTest, TheVerdictOnTheLabelSaysWhatStandsInItsWay) {
  struct Case {
    const char* label;
    void (*change)(DiskSpec&);
    LabelVerdict verdict;
    int idBytes;
    int r1Count;
  } cases[] = {
      {"labelled", [](DiskSpec&) {}, LabelVerdict::kLabelled, 256, 0},
      {"unlabelled", [](DiskSpec& d) { d.tracks[0][0].data[240] = 'X'; }, LabelVerdict::kOtherBytes,
       256, 1},
      {"no track 0",
       [](DiskSpec& d) {
         d.tracks[1] = d.tracks[0];
         d.tracks[0].clear();
       },
       LabelVerdict::kNoTrack0, 0, 0},
      {"R 1 is N 2", [](DiskSpec& d) { d.tracks[0][0].n = 2; }, LabelVerdict::kNoIdSector, 0, 1},
      {"200 bytes", [](DiskSpec& d) { d.tracks[0][0].data.resize(200); },
       LabelVerdict::kShortIdSector, 200, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    DiskSpec disk = idSectorDisk(true);
    c.change(disk);
    const DiskReport report = describeOne(disk);
    EXPECT_EQ(report.verdict, c.verdict);
    EXPECT_EQ(report.idBytes, c.idBytes);
    EXPECT_EQ(report.r1Count, c.r1Count);
    if (c.verdict == LabelVerdict::kNoIdSector) {
      EXPECT_EQ(report.r1[0].n, 2);
    }
    if (c.verdict == LabelVerdict::kOtherBytes) {
      EXPECT_EQ(report.labelBytes[0], 'X');
    }
  }
}

TEST_F(DiskReportTest, NotesCountEveryRecordAndKeepTheFirstPlace) {
  DiskSpec disk;
  disk.tracks[2] = standardTrack(2, 6);
  disk.tracks[3] = standardTrack(3, 6);
  disk.tracks[2][3].r = 2;  // R 2 three times on track 2
  disk.tracks[2][5].r = 2;
  disk.tracks[3][1].c = 9;  // another track's C
  disk.tracks[3][4].status = kStatusDataCrcError;
  disk.tracks[2][0].density = kSingleDensity;  // FM, once
  const DiskReport report = describeOne(disk);
  EXPECT_EQ(report.presentTracks, 2);
  EXPECT_EQ(report.sectors, 12);
  const struct {
    NoteKind kind;
    int count, track, record;
  } notes[] = {
      {kDuplicateId, 2, 2, 4},
      {kWrongCylinderHead, 1, 3, 2},
      {kNoteStatusDataCrcError, 1, 3, 5},
      {kSingleOnDouble, 1, 2, 1},
  };
  int noted = 0;
  for (const auto& n : notes) {
    SCOPED_TRACE(n.kind);
    const Note& note = report.notes[n.kind];
    EXPECT_EQ(note.count, n.count);
    EXPECT_EQ(note.first.track, n.track);
    EXPECT_EQ(note.first.record, n.record);
    // Record k of track t: the header, 3 x 272 bytes a track before it.
    const int before = n.track == 2 ? 0 : 6;
    EXPECT_EQ(note.first.offset, kDiskHeaderSize + (before + n.record - 1) * 272);
  }
  for (const Note& note : report.notes) noted += note.count > 0;
  EXPECT_EQ(noted, 4);
}

// Facts that must not depend on which disk's walk found the records first.
std::string factsOf(const DiskReport& report) {
  std::ostringstream out;
  out << report.presentTracks << " tracks, " << report.sectors << " sectors, verdict "
      << static_cast<int>(report.verdict) << "\n";
  for (int k = 0; k < kNoteKindCount; ++k) {
    const Note& note = report.notes[k];
    if (note.count == 0) continue;
    out << k << ": " << note.count << " at track " << note.first.track << " record "
        << note.first.record << " offset " << note.first.offset << " R " << int{note.first.header.r}
        << " count " << note.first.expectedCount << "\n";
  }
  return out.str();
}

// A disk described after the others, whose walks already hold its
// records, has the facts it has when described alone, and neither the
// order in which the disks are described nor a chain that fills up and
// starts again changes anything.
TEST_F(DiskReportTest, TracksInsideEarlierWalksHaveTheirOwnFacts) {
  const struct {
    const char* label;
    Bytes bytes;
    int shortChain;  // records: more than a track has, fewer than the chain; 0: none
  } shapes[] = {
      {"staggered, one ID", hostileStaggered(4, false, 200, 60), 150},
      {"staggered, R varying", hostileStaggered(4, true, 200, 60), 150},
      {"long run", hostileLongRun(2, 300), 0},
  };
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.label);
    const std::vector<DiskReport> inOrder = describe(shape.bytes, kInOrder);
    const std::vector<DiskReport> backwards = describe(shape.bytes, kBackwards);
    const std::vector<DiskReport> shortChain =
        shape.shortChain > 0 ? describe(shape.bytes, kInOrder, 0, shape.shortChain) : inOrder;
    for (std::size_t disk = 0; disk < inOrder.size(); ++disk) {
      SCOPED_TRACE(disk);
      const std::vector<DiskReport> alone = describe(shape.bytes, kAlone, static_cast<int>(disk));
      EXPECT_EQ(factsOf(inOrder[disk]), factsOf(alone[disk]));
      EXPECT_EQ(factsOf(backwards[disk]), factsOf(alone[disk]));
      EXPECT_EQ(factsOf(shortChain[disk]), factsOf(alone[disk]));
    }
  }
}

}  // namespace
