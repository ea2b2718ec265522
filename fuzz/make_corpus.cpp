// Writes the seed corpus of the fuzzers into a folder: small images that
// reach the reader's and the tool's paths, made with the tests' builder.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "builder/d88_builder.h"

namespace {

// A labelled disk with only the tracks that the tool reads.
DiskSpec sparseLabelledDisk() {
  DiskSpec disk;
  for (int t : {0, 11, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 78}) {
    disk.tracks[t] = standardTrack(t);
  }
  putLabel(disk);
  return disk;
}

DiskSpec smallDisk(int sectors) {
  DiskSpec disk;
  disk.tracks[0] = standardTrack(0, sectors);
  disk.tracks[1] = standardTrack(1, sectors);
  return disk;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: %s FOLDER\n", argc > 0 ? argv[0] : "make_corpus");
    return 2;
  }
  std::vector<std::pair<std::string, Bytes>> seeds;
  seeds.emplace_back("labelled", buildDisk(sparseLabelledDisk()));
  seeds.emplace_back("two-disks", buildImage({smallDisk(4), sparseLabelledDisk()}));
  seeds.emplace_back("small", buildDisk(smallDisk(3)));

  DiskSpec odd = smallDisk(4);
  odd.trackOffset[1] = kDiskHeaderSize + 5;                                // inside a record
  odd.trackOffset[2] = static_cast<std::uint32_t>(buildDisk(odd).size());  // at the disk's end
  seeds.emplace_back("odd-offsets", buildDisk(odd));

  DiskSpec zero = smallDisk(4);
  zero.tracks[0][0].sectorCount = 0;
  zero.tracks[1][2].dataLength = 0;
  seeds.emplace_back("zero-counts", buildDisk(zero));

  DiskSpec quirks = sparseLabelledDisk();
  quirks.tracks[0][0].n = 2;
  quirks.tracks[69][3].r = 3;  // a duplicated ID
  quirks.tracks[70][0].data.resize(100);
  seeds.emplace_back("quirks", buildDisk(quirks));

  DiskSpec loop;
  loop.diskSize = 0;
  seeds.emplace_back("size-zero", buildDisk(loop));

  DiskSpec flagged = sparseLabelledDisk();
  flagged.name = "\x93\xFA\x96\x7B\xB1";  // Shift_JIS
  flagged.writeProtect = kWriteProtected;
  flagged.tracks[70][14].status = kStatusDataCrcError;
  flagged.tracks[67][0].deletedMark = kDeletedDataMark;
  flagged.tracks[0][2].density = kSingleDensity;
  seeds.emplace_back("flagged", buildDisk(flagged));

  // Every track of the disk at the same start.
  DiskSpec shared = smallDisk(4);
  for (int t = 2; t < kTrackCount; ++t) shared.trackOffset[t] = kDiskHeaderSize;
  seeds.emplace_back("shared-start", buildDisk(shared));

  // A header of 672 bytes: the track table ends at entry 159.
  Bytes shortHeader = buildDisk(smallDisk(2));
  shortHeader.erase(shortHeader.begin() + 672, shortHeader.begin() + kDiskHeaderSize);
  for (int at : {kTrackTableOffset, kTrackTableOffset + 4, kDiskSizeOffset}) {
    shortHeader[at] = static_cast<std::uint8_t>(shortHeader[at] - 16);
  }
  seeds.emplace_back("short-header", shortHeader);

  Bytes cut = buildDisk(sparseLabelledDisk());
  cut.resize(cut.size() / 2);
  seeds.emplace_back("cut-short", cut);

  for (const auto& [name, bytes] : seeds) {
    const std::string path = std::string(argv[1]) + "/" + name + ".d88";
    if (!writeBytes(path, bytes)) {
      std::perror(path.c_str());
      return 1;
    }
  }
  return 0;
}
