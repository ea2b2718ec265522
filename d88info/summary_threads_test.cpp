// d88info --summary over archives read by several threads: the members an
// archive's thread hands to the others come back in archive order, each
// once, with the lines, totals and JSON Lines one thread gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "builder/d88_builder.h"
#include "testing/archive_writer.h"
#include "testing/fifos_and_devices.h"
#include "testing/format_writers.h"
#include "testing/test_support.h"

namespace {

constexpr std::int64_t kMiB = std::int64_t{1} << 20;

// More members than go over to another thread at once: images with and
// without the label, of one and of two disks, each with a name of its own
// (so that each has hashes of its own); among them a member of FDI and one
// of IMD, and a text.
std::vector<ArchiveEntry> manyMembers() {
  const Bytes one = buildImage({idSectorDisk(true)});
  const Bytes two = buildImage({idSectorDisk(false), idSectorDisk(true)});
  const Bytes plain = buildImage({idSectorDisk(false)});
  std::vector<ArchiveEntry> entries;
  for (int i = 0; i < 70; ++i) {
    Bytes image = i % 3 == 0 ? two : i % 3 == 1 ? one : plain;
    image[0] = static_cast<std::uint8_t>('A' + i % 26);
    image[1] = static_cast<std::uint8_t>('A' + i / 26);
    entries.emplace_back("m" + std::to_string(100 + i) + ".d88", image);
  }
  entries.insert(entries.begin() + 10, {"disk.fdi", writeFdi(standardDisk(true), 80, 18, 256)});
  entries.insert(entries.begin() + 20, {"disk.imd", writeImd(standardDisk(true))});
  entries.insert(entries.begin() + 30, {"readme.txt", Bytes{'h', 'i', '\n'}});
  return entries;
}

// The zip with the compressed bytes of the member named damaged changed.
Bytes damagedZip(std::vector<ArchiveEntry> entries, const std::string& damaged) {
  const auto at = std::find_if(entries.begin(), entries.end(),
                               [&](const ArchiveEntry& e) { return e.name == damaged; });
  at->data = buildImage({standardDisk(true)});  // enough compressed bytes to damage
  Bytes zip = writeArchive(ArchiveKind::kZip, entries);
  // The first time the name comes is its local header; its data follow
  // the name and the header's extra field.
  const auto name = std::search(zip.begin(), zip.end(), damaged.begin(), damaged.end());
  const auto header = static_cast<std::size_t>(name - zip.begin()) - 30;
  const std::size_t extra = zip[header + 28] | zip[header + 29] << 8;
  const std::size_t data = header + 30 + damaged.size() + extra;
  for (std::size_t i = data + 40; i < data + 80; ++i) zip[i] ^= 0x5A;
  return zip;
}

// A one-disk image followed by zeros, its disk size reaching a second disk
// (all zeros) at secondDisk: its summary reads that far.
ArchiveEntry farReadMember(const std::string& name, std::int64_t zeros, std::int64_t secondDisk) {
  Bytes image = buildImage({idSectorDisk(true)});
  for (int i = 0; i < 4; ++i) image[28 + i] = static_cast<std::uint8_t>(secondDisk >> (8 * i));
  return {name, image, zeros};
}

class SummaryThreadsTest : public ::testing::Test {
 protected:
  RunResult run(std::vector<std::string> args) {
    args.insert(args.begin(), "d88info");
    return runProgram(D88INFO_BINARY, args, dir.path());
  }

  // The summary of path, as text and (with hashes) as JSON Lines with the
  // hashes, with -j 1 and with more threads: the same bytes and status.
  // Returns the text with -j 1.
  std::string sameWhateverTheThreads(const std::string& path, bool hashes = true) {
    std::string text;
    std::vector<std::vector<std::string>> runs = {{"-r", "--summary", "--all"}};
    if (hashes) runs.push_back({"-r", "--summary", "--all", "--json", "--hash"});
    for (const std::vector<std::string>& words : runs) {
      std::vector<std::string> args = words;
      args.push_back(path);
      std::vector<std::string> single = args;
      single.push_back("-j1");
      const RunResult one = run(single);
      EXPECT_EQ(one.err, "");
      if (text.empty()) text = one.out;
      for (const char* jobs : {"-j3", "-j8"}) {
        SCOPED_TRACE(jobs);
        std::vector<std::string> more = args;
        more.push_back(jobs);
        const RunResult many = run(more);
        EXPECT_EQ(many.status, one.status);
        EXPECT_EQ(many.out, one.out);
        EXPECT_EQ(many.err, one.err);
      }
    }
    return text;
  }

  ScratchDir dir;
};

TEST_F(SummaryThreadsTest, AnArchiveGivesTheSameLinesWhateverTheThreads) {
  const std::vector<ArchiveEntry> many = manyMembers();
  const ArchiveEntry small("a.d88", buildImage({idSectorDisk(true)}));
  const ArchiveEntry last("z.d88", buildImage({idSectorDisk(false)}));
  struct Case {
    const char* label;
    Bytes archive;
    std::size_t members;
    const char* mustSay;  // in one member's line with -j 1
    bool hashes = true;   // hashing 192 MiB takes seconds
  } cases[] = {
      {"a zip", writeArchive(ArchiveKind::kZip, many), many.size(), "disk.imd: IMD, 1 disk"},
      {"a tar.gz", writeArchive(ArchiveKind::kTarGzip, many), many.size(), "disk.fdi: FDI, 1 disk"},
      {"a damaged member", damagedZip(many, "m140.d88"), many.size(), "m140.d88: error: "},
      // Past what a member held whole may hold: read as it is summarized,
      // by the archive's thread, between members handed over.
      {"a member read as it goes",
       writeArchive(ArchiveKind::kZip,
                    {small, farReadMember("far.d88", 12 * kMiB, 11 * kMiB), last}),
       3, "far.d88: 64 disks"},
      {"a member past what may be held",
       writeArchive(ArchiveKind::kZip,
                    {small, farReadMember("huge.d88", 194 * kMiB, 193 * kMiB), last}),
       3, "huge.d88: error: too large to summarize", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_FALSE(c.archive.empty());
    ASSERT_TRUE(writeBytes(dir.file("a.arc"), c.archive));
    const std::string text = sameWhateverTheThreads("a.arc", c.hashes);
    // A line a member (--all), then the totals.
    EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), c.members + 1)
        << text;
    EXPECT_NE(text.find(c.mustSay), std::string::npos) << text;
  }
}

TEST_F(SummaryThreadsTest, SeveralArchivesAndFoldersShareTheThreads) {
  const std::vector<ArchiveEntry> many = manyMembers();
  ASSERT_TRUE(makeDir(dir.file("coll")));
  ASSERT_TRUE(makeDir(dir.file("coll/sub")));
  ASSERT_TRUE(writeBytes(dir.file("coll/a.zip"), writeArchive(ArchiveKind::kZip, many)));
  ASSERT_TRUE(writeBytes(dir.file("coll/b.d88"), buildImage({idSectorDisk(true)})));
  ASSERT_TRUE(writeBytes(dir.file("coll/sub/c.tar.gz"), writeArchive(ArchiveKind::kTarGzip, many)));
  ASSERT_TRUE(writeBytes(dir.file("coll/sub/d.7z"), writeArchive(ArchiveKind::kSevenZip, many)));
  ASSERT_TRUE(writeBytes(dir.file("coll/sub/e.zip"), damagedZip(many, "m105.d88")));
  const std::string text = sameWhateverTheThreads("coll");
  EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')),
            4 * many.size() + 2)
      << text;
}

// A thread waits on a FIFO for bytes that never come; the interrupt
// reaches the thread that prints once the FIFO has its reader. What is done
// before the FIFO is written: all of the archive's lines, or none.
TEST_F(SummaryThreadsTest, AnInterruptWritesAllOfAnArchiveOrNone) {
  if (!kRunSetupSupported) GTEST_SKIP() << "needs a run stopped by a signal";
  const std::string fifo = dir.file("wait.d88");
  if (!makeFifo(fifo)) GTEST_SKIP() << "no FIFOs here";
  ASSERT_TRUE(writeBytes(dir.file("a.zip"), writeArchive(ArchiveKind::kZip, manyMembers())));
  ASSERT_TRUE(writeBytes(dir.file("b.d88"), buildImage({idSectorDisk(true)})));
  const std::string done = run({"--summary", "-j1", "a.zip"}).out;
  const std::string none = "0 images read, 0 with the label, 0 files skipped, 0 errors\n";
  int writer = -1;
  const auto readerWaits = [&] {
    writer = openFifoWriter(fifo);
    return writer >= 0;
  };
  constexpr int kInterrupt = 2;  // SIGINT
  const RunResult result =
      runAndSignal(D88INFO_BINARY, {"d88info", "--summary", "-j4", "a.zip", "wait.d88", "b.d88"},
                   dir.path(), {}, readerWaits, kInterrupt);
  closeFifoWriter(writer);
  EXPECT_EQ(result.status, 130);
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(result.out == done || result.out == none) << result.out;
}

}  // namespace
