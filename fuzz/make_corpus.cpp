// Writes the seed corpus of the fuzzers into a folder: small images that
// reach the reader's and the tool's paths, made with the tests' builder;
// given a second folder, also the argument fuzzer's seeds there: the
// command lines of the tests, words apart by a 0 byte, "@name" for the
// argument fuzzer's prepared paths.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "builder/d88_builder.h"
#include "testing/format_writers.h"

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

// Each word ends at a space; "\t" stands inside a word as a tab would.
const char* const kCommandLines[] = {
    "@a",
    "@a 1",
    "@a 2",
    "@small 0",
    "@a  +1",
    "@a -1 -q",
    "@a --list -q",
    "@a -- -q",
    "-- --list 1 2",
    "-- -q 1",
    "--directory @out --list --keep-old-files --quiet @a",
    "--directory=@new @a",
    "--directory= @a",
    "--directory=@out --disk 1 @a 1",
    "--disk -1 @a",
    "--disk=0 @a 2",
    "--disk=0,1,2 @a 1",
    "--disk=0,2 @a",
    "--disk=1,,2 @a",
    "--disk=1234567890 @a",
    "--disk=2 --disk 0 @a",
    "--help 1",
    "--help -h",
    "--version x",
    "-h @a",
    "--lisst @a",
    "--mode=2 @a",
    "--mode=1 -q --per-disk @a @sub @small",
    "--mode @a @sub",
    "--per-disk @a",
    "--per-disk=yes @a",
    "--per-disk --disk=2 @a",
    "-C @plain/x @a",
    "-C @missing/x @a",
    "-C o\tut @small",
    "-C @out --disk=0,2 @a",
    "-C @out --per-disk --disk=3,0 --disk 12 -l -k -q @a",
    "-C @out --per-disk @a 1",
    "-C @out --version",
    "-C @out @a @sub",
    "-C @out @a @text @missing @small --disk=0",
    "-C @out @a @small --per-disk",
    "-C @lnk --per-disk @a",
    "-C @lnk @a @small",
    "-C @out @images",
    "-C",
    "-Cout 1",
    "-game.d88",
    "-k -q @a",
    "-k @a",
    "-k BIOS",
    "-l",
    "-l @a @sub",
    "--list -C @out --per-disk @a",
    "-q --help @a",
    "-q -C f @sub",
    "-q -C new --per-disk @a",
    "-q PSGDRV",
    "-q @a none",
    "-q @a -q",
    "@self",
    "@imglink 1",
    "BIOS",
    "@A --per-disk",
    "@none",
    "@empty",
    "@dang",
    "@images",
    "-C @dang @a",
    "-C @victim @a",
    "@a @a",
    "-C . @small @self",
    "-C @out @zip",
    "-l @zip",
    "--member=PAIR.d88 @zip",
    "--member x/pair.d88 --member nothing @zip @a",
    "-C @out --per-disk @zip @a",
};

bool writeArgumentSeeds(const std::string& folder) {
  int index = 0;
  for (const char* line : kCommandLines) {
    std::string bytes;
    for (const char* at = line; *at != '\0'; ++at) {
      if (*at == ' ') {
        bytes += '\0';
      } else if (at[0] == '\\' && at[1] == 't') {
        bytes += '\t';
        ++at;
      } else {
        bytes += *at;
      }
    }
    const std::string path = folder + "/line-" + std::to_string(index++);
    if (!writeBytes(path, Bytes(bytes.begin(), bytes.end()))) {
      std::perror(path.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "Usage: %s FOLDER [ARGUMENT_FOLDER]\n",
                 argc > 0 ? argv[0] : "make_corpus");
    return 2;
  }
  if (argc == 3 && !writeArgumentSeeds(argv[2])) return 1;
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

  // A seed of each other format read: two tracks each.
  DiskSpec small2hd;
  DiskSpec small2dd;
  for (int t : {0, 1}) {
    small2hd.tracks[t] = standardTrack(t, 8, 3);
    small2dd.tracks[t] = standardTrack(t, 8, 2);
  }
  seeds.emplace_back("fdi", writeFdi(smallDisk(4), 1, 4, 256));
  seeds.emplace_back("nfd-r0", writeNfd(flagged, 0));
  seeds.emplace_back("nfd-r1", writeNfd(flagged, 1));
  seeds.emplace_back("fdd", writeFdd(smallDisk(4)));
  seeds.emplace_back("imd", writeImd(flagged));
  seeds.emplace_back("td0", writeTd0(flagged));
  seeds.emplace_back("td0-advanced", writeTd0Advanced(flagged));
  seeds.emplace_back("dim", writeDim(small2hd, 0, 77));
  seeds.emplace_back("dcp", writeDcp(small2dd, 4, 80));

  for (const auto& [name, bytes] : seeds) {
    const std::string path = std::string(argv[1]) + "/" + name + ".d88";
    if (!writeBytes(path, bytes)) {
      std::perror(path.c_str());
      return 1;
    }
  }
  return 0;
}
