// The formats read besides D88, end to end: each written from a built disk
// by testing/format_writers, read back as the same disk, cut and reported
// by the real programs; damaged files reported as such.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "builder/d88_builder.h"
#include "image/d88_image.h"
#include "input/path_images.h"
#include "testing/cut_files.h"
#include "testing/format_writers.h"
#include "testing/lzss_huffman_encoder.h"
#ifdef D88_WITH_LIBDSK
#include "testing/libdsk_disk.h"
#endif
#include "testing/test_support.h"
#ifdef D88_WITH_ARCHIVES
#include "testing/archive_writer.h"
#endif

namespace {

constexpr char kAllGaps[] = "sector IDs (made from the geometry), deleted marks, CRC state";

// The disk with the label, one sector ID that no geometry makes and, on
// tracks no file uses, a deleted sector, a data CRC error, an FM track, a
// sector of one byte throughout and one of zeros.
DiskSpec labelledDisk() {
  DiskSpec disk = standardDisk(true);
  disk.tracks[159].back().c = 99;
  disk.tracks[159].back().r = 0xF5;
  disk.tracks[158][2].deletedMark = kDeletedDataMark;
  disk.tracks[158][3].status = kStatusDataCrcError;
  for (SectorRecord& record : disk.tracks[157]) record.density = kSingleDensity;
  disk.tracks[157][0].data.assign(256, 0xE5);
  disk.tracks[157][1].data.assign(256, 0);
  return disk;
}

// Its plain twin: IDs as the geometry makes them, no flags.
DiskSpec plainLabelledDisk() { return standardDisk(true); }

DiskSpec disk2hd() {
  DiskSpec disk;
  for (int t = 0; t < 154; ++t) disk.tracks[t] = standardTrack(t, 8, 3);
  disk.tracks[3].clear();  // a track not stored
  return disk;
}

DiskSpec disk2hdWhole() {
  DiskSpec disk = disk2hd();
  disk.tracks[3] = standardTrack(3, 8, 3);
  return disk;
}

// 80 x 2 x 9 sectors of 1024 bytes (2HS).
DiskSpec disk2hs() {
  DiskSpec disk;
  for (int t = 0; t < 160; ++t) disk.tracks[t] = standardTrack(t, 9, 3);
  return disk;
}

// 77 x 2 x 26 sectors of 256 bytes, track 0 of 26 of 128 bytes in FM
// when fmFirst.
DiskSpec disk2hd26(bool fmFirst) {
  DiskSpec disk;
  for (int t = 0; t < 154; ++t) disk.tracks[t] = standardTrack(t, 26, 1);
  if (fmFirst) {
    disk.tracks[0] = standardTrack(0, 26, 0);
    for (SectorRecord& record : disk.tracks[0]) record.density = kSingleDensity;
  }
  disk.tracks[5].clear();  // a track not stored
  return disk;
}

DiskSpec disk2hq() {
  DiskSpec disk;
  for (int t = 0; t < 160; ++t) disk.tracks[t] = standardTrack(t, 18, 2);
  return disk;
}

struct FormatCase {
  const char* label;
  const char* format;  // as d88info names it
  DiskSpec (*disk)();
  Bytes (*write)(const DiskSpec&);
  bool keepsIds;
  bool keepsFlags;
  bool cuts;            // the disk carries the 33 files
  const char* missing;  // d88info's "not recorded: ..."
};

const FormatCase kFormats[] = {
    {"FDI", "FDI", plainLabelledDisk, [](const DiskSpec& d) { return writeFdi(d, 80, 18, 256); },
     false, false, true, kAllGaps},
    {"NFD r0", "NFD", labelledDisk, [](const DiskSpec& d) { return writeNfd(d, 0); }, true, true,
     true, ""},
    {"NFD r1", "NFD", labelledDisk, [](const DiskSpec& d) { return writeNfd(d, 1); }, true, true,
     true, ""},
    {"FDD", "FDD", labelledDisk, writeFdd, true, false, true, "deleted marks, CRC state"},
    {"IMD", "IMD", labelledDisk, writeImd, true, true, true, ""},
    {"TD0", "TD0", labelledDisk, writeTd0, true, true, true, ""},
    {"TD0 advanced", "TD0", labelledDisk, writeTd0Advanced, true, true, true, ""},
    {"HDM", "HDM", disk2hdWhole, [](const DiskSpec& d) { return writeRaw(d, 77); }, false, false,
     false, kAllGaps},
    {"raw 1.44 MB", "raw", disk2hq, [](const DiskSpec& d) { return writeRaw(d, 80); }, false, false,
     false, kAllGaps},
    {"DIM", "DIM", disk2hd, [](const DiskSpec& d) { return writeDim(d, 0, 77); }, false, false,
     false, kAllGaps},
    // Every track at its place, the one not marked present too.
    {"DIM of every track", "DIM", disk2hd,
     [](const DiskSpec& d) { return writeDim(d, 0, 77, 8192); }, false, false, false, kAllGaps},
    {"DIM 2HS", "DIM", disk2hs, [](const DiskSpec& d) { return writeDim(d, 1, 80); }, false, false,
     false, kAllGaps},
    {"DIM of 26 sectors", "DIM", [] { return disk2hd26(false); },
     [](const DiskSpec& d) { return writeDim(d, 0x11, 77); }, false, false, false, kAllGaps},
    {"DCP", "DCP", disk2hd, [](const DiskSpec& d) { return writeDcp(d, 1, 77); }, false, false,
     false, kAllGaps},
    {"DCP of 26 sectors, track 0 in FM", "DCP", [] { return disk2hd26(true); },
     [](const DiskSpec& d) { return writeDcp(d, 0x11, 77, 6656); }, false, false, false, kAllGaps},
};

void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.label; }

// Every track of the image read through the input layer, as the programs
// read it.
struct ReadDisk {
  std::vector<SectorListing> tracks[kTrackCount];
  std::vector<Bytes> data[kTrackCount];
};

bool readDisk(const std::string& path, ReadDisk& out) {
  PathImages input;
  D88Image image;
  std::string reason;
  if (!input.open(path.c_str()) || input.next() == nullptr || !input.openIn(image, reason) ||
      !image.selectDisk(0)) {
    return false;
  }
  for (int t = 0; t < kTrackCount; ++t) {
    SectorListing records[64];
    const int count = image.listSectorRecords(t, records, 64);
    for (int i = 0; i < count; ++i) {
      const SectorHeader& h = records[i].header;
      out.tracks[t].push_back(records[i]);
      Bytes bytes(h.dataLength);
      bytes.resize(static_cast<std::size_t>(image.readSector(
          t, SectorId{h.c, h.h, h.r, h.n}, bytes.data(), static_cast<int>(bytes.size()))));
      out.data[t].push_back(bytes);
    }
  }
  return true;
}

class DiskFormatsTest : public ::testing::TestWithParam<FormatCase> {
 protected:
  RunResult run(const char* binary, const char* name, std::vector<std::string> args) {
    args.insert(args.begin(), name);
    return runProgram(binary, args, dir.path());
  }
  ScratchDir dir;
};

TEST_P(DiskFormatsTest, ReadAsTheSameDiskCutAndReported) {
  const FormatCase& c = GetParam();
  const DiskSpec disk = c.disk();
  const Bytes file = c.write(disk);
  // A name that says nothing of the format: the content does.
  ASSERT_TRUE(writeBytes(dir.file("disk.bin"), file));
  ASSERT_TRUE(writeBytes(dir.file("disk.d88"), buildImage({disk})));

  ReadDisk expected;
  ReadDisk read;
  ASSERT_TRUE(readDisk(dir.file("disk.d88"), expected));
  ASSERT_TRUE(readDisk(dir.file("disk.bin"), read));
  for (int t = 0; t < kTrackCount; ++t) {
    SCOPED_TRACE("track " + std::to_string(t));
    ASSERT_EQ(read.tracks[t].size(), expected.tracks[t].size());
    for (std::size_t i = 0; i < read.tracks[t].size(); ++i) {
      const SectorHeader& got = read.tracks[t][i].header;
      const SectorHeader& want = expected.tracks[t][i].header;
      EXPECT_EQ(
          std::vector<int>({got.c, got.h, got.r, got.n, got.sectorCount, got.dataLength}),
          std::vector<int>({want.c, want.h, want.r, want.n, want.sectorCount, want.dataLength}));
      if (c.keepsFlags) {
        EXPECT_EQ(std::vector<int>({got.density, got.deletedMark, got.status}),
                  std::vector<int>({want.density, want.deletedMark, want.status}));
      } else {
        EXPECT_FALSE(got.isFlagged());
      }
      // Where the geometry makes the IDs, it gives the density too.
      if (!c.keepsIds) {
        EXPECT_EQ(got.density, want.density);
      }
      EXPECT_EQ(read.data[t][i], expected.data[t][i]);
    }
  }

  const RunResult info = run(D88INFO_BINARY, "d88info", {"disk.bin"});
  EXPECT_EQ(info.status, 0);
  EXPECT_EQ(info.err, "");
  const std::string second = info.out.substr(info.out.find('\n') + 1);
  const std::string missing = *c.missing != 0 ? std::string("; not recorded: ") + c.missing : "";
  EXPECT_EQ(second.substr(0, second.find('\n')), std::string("format: ") + c.format + ", " +
                                                     std::to_string(file.size()) +
                                                     " bytes in the file" + missing);
  const RunResult json = run(D88INFO_BINARY, "d88info", {"--json", "disk.bin"});
  const nlohmann::json report = nlohmann::json::parse(json.out);
  EXPECT_EQ(report["format"], c.format);
  EXPECT_EQ(report["file_size"], file.size());
  EXPECT_EQ(report["not_recorded"].size(), c.keepsIds ? (c.keepsFlags ? 0U : 2U) : 3U);

  const RunResult summary = run(D88INFO_BINARY, "d88info", {"--summary", "disk.bin"});
  EXPECT_EQ(summary.out.substr(0, summary.out.find(" disk,")),
            std::string("disk.bin: ") + c.format + ", 1");

  if (!c.cuts) return;
  const RunResult cut = run(D88CUT_BINARY, "d88cut", {"-q", "-C", "out", "disk.bin"});
  EXPECT_EQ(cut.status, 0) << cut.err;
  EXPECT_EQ(listDir(dir.file("out")), allNames());
  for (const ExpectedFile& expectedFile : kFiles) {
    EXPECT_EQ(readFileText(dir.file("out/") + expectedFile.name), fileContents(expectedFile.name))
        << expectedFile.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, DiskFormatsTest, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<FormatCase>& info) {
                           std::string name;
                           for (const char* p = info.param.label; *p != 0; ++p) {
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return name;
                         });

Bytes cutTo(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

Bytes withLe32(Bytes bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  return bytes;
}

struct DamagedCase {
  const char* label;
  Bytes (*make)();
  const char* reason;  // after "disk.bin: "
};

const DamagedCase kDamaged[] = {
    {"FDI cut short", [] { return cutTo(writeFdi(plainLabelledDisk(), 80, 18, 256), 5000); },
     "damaged FDI image: its header's 80 cylinders, 2 heads, 18 sectors of 256 bytes need 741376 "
     "bytes, the file has 5000"},
    {"FDI counts beyond a disk",
     [] { return withLe32(writeFdi(plainLabelledDisk(), 80, 18, 256), 20, 0xFFFFFFFF); },
     "damaged FDI image: its header's 80 cylinders, 2 heads, 65536 sectors of 256 bytes do not "
     "fit a disk"},
    {"NFD r0 header cut short", [] { return cutTo(writeNfd(labelledDisk(), 0), 0x200); },
     "damaged NFD image: the file ends inside the sector table of track 0"},
    {"NFD r1 track beyond the file",
     [] { return withLe32(writeNfd(labelledDisk(), 1), 0x120 + 4 * 7, 0x7FFFFFF0); },
     "damaged NFD image: track 7's header at byte 2147483632 lies beyond the file"},
    {"NFD data cut short", [] { return cutTo(writeNfd(labelledDisk(), 1), 100000); },
     "damaged NFD image: its sectors need 737568 bytes from byte 49616, the file has 100000"},
    {"FDD data beyond the file",
     [] { return withLe32(writeFdd(labelledDisk()), 0xDC + 8, 0x10000000); },
     "damaged FDD image: the data of track 0's sector R 1 at byte 268435456 lies beyond the file"},
    {"DIM of no known type",
     [] {
       Bytes bytes = writeDim(disk2hd(), 0, 77);
       bytes[0] = 0x42;
       return bytes;
     },
     "damaged DIM image: its type byte 0x42 names no disk"},
    {"DCP cut short", [] { return cutTo(writeDcp(disk2hd(), 1, 77), 20000); },
     "damaged DCP image: its 153 tracks need 1253538 bytes, the file has 20000"},
    {"IMD header without its end", [] { return cutTo(writeImd(labelledDisk()), 20); },
     "damaged IMD image: its header has no end (0x1A)"},
    {"IMD sectors cut short", [] { return cutTo(writeImd(labelledDisk()), 3000); },
     "damaged IMD image: the file ends at byte 3000, inside the sectors of cylinder 0 head 0"},
    {"IMD record of no known type",
     [] {
       Bytes bytes = writeImd(labelledDisk());
       bytes[48 + 5 + 18 * 3] = 9;  // the first record of cylinder 0 head 0
       return bytes;
     },
     "damaged IMD image: a sector record of no known type at byte 107"},
    {"TD0 advanced, its stream cut short",
     [] {
       const Bytes bytes = writeTd0Advanced(labelledDisk());
       return cutTo(bytes, bytes.size() / 2);
     },
     "damaged TD0 image: its compressed data ends inside a code at byte 25240"},
    {"TD0 advanced, a whole stream of half the tracks",
     [] {
       const Bytes plain = writeTd0(labelledDisk());
       Bytes bytes = writeTd0Advanced(labelledDisk());
       bytes.resize(12);
       const Bytes half = encodeLzssHuffman(Bytes(plain.begin() + 12, plain.begin() + 300000));
       bytes.insert(bytes.end(), half.begin(), half.end());
       return bytes;
     },
     "damaged TD0 image: the data of cylinder 31 R 7 lies beyond the decoded stream"},
    {"TD0 advanced, a damaged stream",
     [] {
       Bytes bytes = writeTd0Advanced(labelledDisk());
       bytes[20] ^= 0xFF;
       return bytes;
     },
     "damaged TD0 image: the sector header at byte 4 of the decoded stream is cut short or sized "
     "beyond 8192"},
    {"TD0 advanced, a stream of 257 MiB",
     [] {
       Bytes bytes = writeTd0Advanced(labelledDisk());
       bytes.resize(12);
       const Bytes bomb = encodeLzssHuffmanRun(0, std::size_t{257} << 20);
       bytes.insert(bytes.end(), bomb.begin(), bomb.end());
       return bytes;
     },
     "damaged TD0 image: its compressed data decodes to more than 256 MiB"},
    {"TD0 sector data beyond the file", [] { return cutTo(writeTd0(labelledDisk()), 3000); },
     "damaged TD0 image: the data of cylinder 0 R 12 lies beyond the file"},
    {"TD0 data that does not expand to its sector",
     [] {
       Bytes bytes = writeTd0(labelledDisk());
       bytes[12 + 4 + 6 + 2] = 1;  // the first sector's method: a pattern now
       return bytes;
     },
     "damaged TD0 image: the data of cylinder 0 R 1 does not expand to 256 bytes"},
    {"raw dump of two geometries", [] { return writeRaw(plainLabelledDisk(), 80); },
     "raw dump not read: 737280 bytes fit 2 geometries (80 cylinders, 2 heads, 9 sectors of 512 "
     "bytes or 80 cylinders, 2 heads, 18 sectors of 256 bytes), not guessed"},
};

TEST(DamagedFormatsTest, AreReportedAsSuchWithTheirReason) {
  const ScratchDir dir;
  for (const DamagedCase& c : kDamaged) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(writeBytes(dir.file("disk.bin"), c.make()));
    const std::string line = std::string("disk.bin: ") + c.reason + "\n";
    const RunResult info = runProgram(D88INFO_BINARY, {"d88info", "disk.bin"}, dir.path());
    EXPECT_EQ(info.status, 1);
    EXPECT_EQ(info.err, "d88info: " + line);
    const RunResult cut = runProgram(D88CUT_BINARY, {"d88cut", "-q", "disk.bin"}, dir.path());
    EXPECT_EQ(cut.status, 1);
    EXPECT_EQ(cut.err, "d88cut: " + line);
    const RunResult summary =
        runProgram(D88INFO_BINARY, {"d88info", "--summary", "disk.bin"}, dir.path());
    EXPECT_NE(summary.out.find(c.reason), std::string::npos) << summary.out;
  }
}

#ifdef D88_WITH_ARCHIVES
TEST(DiskFormatsInArchivesTest, AMemberOfAnotherFormatIsReadAndCut) {
  const ScratchDir dir;
  const Bytes fdi = writeFdi(plainLabelledDisk(), 80, 18, 256);
  ASSERT_TRUE(writeBytes(dir.file("disks.zip"),
                         writeArchive(ArchiveKind::kZip, {{"a.fdi", fdi},
                                                          {"b.nfd", writeNfd(labelledDisk(), 1)},
                                                          {"c.bin", cutTo(fdi, 5000)}})));
  const RunResult summary =
      runProgram(D88INFO_BINARY, {"d88info", "--summary", "disks.zip"}, dir.path());
  EXPECT_NE(summary.out.find("disks.zip: a.fdi: FDI, 1 disk, label: disk 0"), std::string::npos)
      << summary.out;
  EXPECT_NE(summary.out.find("disks.zip: b.nfd: NFD, 1 disk, label: disk 0"), std::string::npos)
      << summary.out;
  EXPECT_NE(summary.out.find("c.bin: error: damaged FDI image: its header's"), std::string::npos)
      << summary.out;
  const RunResult info = runProgram(D88INFO_BINARY, {"d88info", "disks.zip"}, dir.path());
  EXPECT_NE(info.out.find("format: FDI, " + std::to_string(fdi.size()) + " bytes in the file"),
            std::string::npos)
      << info.out;
  const RunResult cut =
      runProgram(D88CUT_BINARY, {"d88cut", "-q", "-C", "out", "disks.zip"}, dir.path());
  EXPECT_EQ(cut.status, 1);
  EXPECT_NE(cut.err.find("disks.zip: c.bin: damaged FDI image"), std::string::npos) << cut.err;
  EXPECT_EQ(listDir(dir.file("out/a")), allNames());
  EXPECT_EQ(listDir(dir.file("out/b")), allNames());
  EXPECT_EQ(readFileText(dir.file("out/b/MB014")), fileContents("MB014"));
}
#endif

#ifdef D88_WITH_LIBDSK
// libdsk, a reader and writer of IMD and TD0 written apart from ours, as a
// check of our reading of their layouts: it reads the files our writers
// make as we do, and we read the files its writer makes as it wrote them.
struct LibdskCase {
  const char* label;
  Bytes (*write)(const DiskSpec&);
  const char* driver;       // the libdsk driver that recognises it
  const char* compression;  // and its compression
  // What libdsk reads a sector the dump skipped as (the writer skips the
  // sectors of zeros), or -1: the file holds none of its bytes, and libdsk
  // fills it with 0xF6, the filler DOS formats with, where we read zeros.
  int skippedAs;
};

const LibdskCase kLibdskCases[] = {
    {"IMD", writeImd, "imd", "", -1},
    {"TD0", writeTd0, "tele", "", 0xF6},
    // libdsk's decoder stops where its read-ahead meets the file's end,
    // short of the last code: a byte after the stream lets it read it all.
    {"TD0 advanced",
     [](const DiskSpec& d) {
       Bytes bytes = writeTd0Advanced(d);
       bytes.push_back(0);
       return bytes;
     },
     "tele", "tdlzh", 0xF6},
};

// What both readers give of a sector: libdsk keeps no deleted marks, and
// its writer no CRC errors, so those are compared only where they are kept.
std::vector<std::string> sectorsOf(const ReadDisk& disk, int t, bool withErrors) {
  std::vector<std::string> sectors;
  for (std::size_t i = 0; i < disk.tracks[t].size(); ++i) {
    const SectorHeader& h = disk.tracks[t][i].header;
    sectors.push_back(std::to_string(h.c) + "/" + std::to_string(h.h) + "/" + std::to_string(h.r) +
                      "/" + std::to_string(h.n) + (h.density == kSingleDensity ? " FM" : " MFM") +
                      (withErrors && h.status == kStatusDataCrcError ? " CRC error " : " ") +
                      std::string(disk.data[t][i].begin(), disk.data[t][i].end()));
  }
  return sectors;
}

std::vector<std::string> sectorsOf(const LibdskDisk& disk, int t) {
  std::vector<std::string> sectors;
  for (const LibdskSector& s : disk.tracks[t]) {
    sectors.push_back(std::to_string(s.c) + "/" + std::to_string(s.h) + "/" + std::to_string(s.r) +
                      "/" + std::to_string(s.n) + (s.fm ? " FM" : " MFM") +
                      (s.dataError ? " CRC error " : " ") +
                      std::string(s.data.begin(), s.data.end()));
  }
  return sectors;
}

TEST(LibdskCheckTest, ReadsOurFilesAsWeDo) {
  const ScratchDir dir;
  for (const LibdskCase& c : kLibdskCases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(writeBytes(dir.file("disk.bin"), c.write(labelledDisk())));
    LibdskDisk theirs;
    std::string error;
    ASSERT_TRUE(readWithLibdsk(dir.file("disk.bin"), theirs, error)) << error;
    EXPECT_EQ(theirs.driver, c.driver);
    EXPECT_EQ(theirs.compression, c.compression);
    ReadDisk ours;
    ASSERT_TRUE(readDisk(dir.file("disk.bin"), ours));
    for (int t = 0; t < kTrackCount; ++t) {
      SCOPED_TRACE("track " + std::to_string(t));
      for (Bytes& data : ours.data[t]) {
        const bool zeros =
            std::all_of(data.begin(), data.end(), [](std::uint8_t b) { return b == 0; });
        if (zeros && c.skippedAs >= 0) data.assign(data.size(), std::uint8_t(c.skippedAs));
      }
      EXPECT_EQ(sectorsOf(theirs, t), sectorsOf(ours, t, true));
    }
  }
}

TEST(LibdskCheckTest, WeReadItsFilesAsItWroteThem) {
  const ScratchDir dir;
  const DiskSpec disk = labelledDisk();
  ASSERT_TRUE(writeBytes(dir.file("disk.d88"), buildImage({disk})));
  ReadDisk expected;
  ASSERT_TRUE(readDisk(dir.file("disk.d88"), expected));
  for (const char* type : {"imd", "tele"}) {
    SCOPED_TRACE(type);
    std::string error;
    ASSERT_TRUE(writeWithLibdsk(disk, dir.file(type), type, error)) << error;
    ReadDisk ours;
    ASSERT_TRUE(readDisk(dir.file(type), ours));
    for (int t = 0; t < kTrackCount; ++t) {
      SCOPED_TRACE("track " + std::to_string(t));
      EXPECT_EQ(sectorsOf(ours, t, false), sectorsOf(expected, t, false));
    }
  }
}
#endif

}  // namespace

// A list names a file as it circulates: the hashes of the whole are of the
// file's own bytes, not of the D88 form it is read into (its disk's are of
// that form: a disk of the D88 form written out as a file). Known values of
// this FDI, computed once with Python's zlib and hashlib.
TEST(FormatHashesTest, TheWholeIsHashedAsGiven) {
  const ScratchDir dir;
  ASSERT_TRUE(writeBytes(dir.file("disk.fdi"), writeFdi(plainLabelledDisk(), 80, 18, 256)));
  const std::string whole =
      "size 741376, CRC32 36e308cc, MD5 e37f51581db61462bd6d98b35ac7c4af, "
      "SHA-1 298ce3852efe9f906b6196db57e0608abeabae36";
  const RunResult report =
      runProgram(D88INFO_BINARY, {"d88info", "--hash", "disk.fdi"}, dir.path());
  EXPECT_EQ(report.status, 0);
  EXPECT_NE(report.out.find("\nhash: " + whole + "\n"), std::string::npos) << report.out;
  const RunResult summary =
      runProgram(D88INFO_BINARY, {"d88info", "--summary", "--hash", "disk.fdi"}, dir.path());
  EXPECT_EQ(summary.status, 0);
  EXPECT_NE(summary.out.find(", " + whole + "\n"), std::string::npos) << summary.out;
}
