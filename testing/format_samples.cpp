// For testing/floptool_check.sh: writes into FOLDER, through
// testing/format_writers, the files an independent reader is asked about:
//   disk.fdi, disk.nfd0, disk.nfd1, disk.fdd, disk.hdm: a disk with a
//     sector ID no geometry makes, an FM track and a sector of one byte
//     throughout (the HDM of 2HD, the FDI without the ID and FM);
//   typeTT.dim, typeTT.dcp: a disk of each type TT (hex) the other reader
//     reads, every track stored;
//   gap.dim, gap.dcp: every track stored, one of them not marked present.
//   format_samples FOLDER
#include <cstdio>
#include <string>

#include "builder/d88_builder.h"
#include "image/d88_format.h"
#include "testing/format_writers.h"

namespace {

struct TypedDisk {
  const char* suffix;  // "dim", "dcp"
  std::uint8_t type;
  int cylinders;
  int sectors;
  int n;
  bool fmTrack0;  // of 128-byte sectors
};

constexpr TypedDisk kTyped[] = {
    {"dim", 0x00, 77, 8, 3, false},  {"dim", 0x03, 80, 9, 3, false},
    {"dim", 0x11, 77, 26, 1, false}, {"dcp", 0x01, 77, 8, 3, false},
    {"dcp", 0x02, 80, 15, 2, false}, {"dcp", 0x04, 80, 8, 2, false},
    {"dcp", 0x05, 80, 9, 2, false},  {"dcp", 0x08, 80, 9, 3, false},
    {"dcp", 0x11, 77, 26, 1, true},  {"dcp", 0x19, 80, 16, 1, false},
    {"dcp", 0x21, 77, 26, 1, false},
};

DiskSpec diskOf(int cylinders, int sectors, int n) {
  DiskSpec disk;
  for (int t = 0; t < cylinders * 2; ++t) disk.tracks[t] = standardTrack(t, sectors, n);
  return disk;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: format_samples FOLDER\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  bool written = true;
  const auto write = [&](const std::string& name, const Bytes& bytes) {
    written = written && writeBytes(folder + name, bytes);
  };

  const DiskSpec plain = standardDisk(true);
  DiskSpec marked = plain;
  marked.tracks[159].back().c = 99;
  marked.tracks[159].back().r = 0xF5;
  marked.tracks[157].resize(8);  // an FM track of 18 would not fit on the disk
  for (SectorRecord& record : marked.tracks[157]) record.density = kSingleDensity;
  marked.tracks[156][0].data.assign(256, 0xE5);
  write("disk.fdi", writeFdi(plain, 80, 18, 256));
  write("disk.nfd0", writeNfd(marked, 0));
  write("disk.nfd1", writeNfd(marked, 1));
  write("disk.fdd", writeFdd(marked));
  write("disk.hdm", writeRaw(diskOf(77, 8, 3), 77));

  for (const TypedDisk& typed : kTyped) {
    DiskSpec disk = diskOf(typed.cylinders, typed.sectors, typed.n);
    if (typed.fmTrack0) {
      disk.tracks[0] = standardTrack(0, typed.sectors, 0);
      for (SectorRecord& record : disk.tracks[0]) record.density = kSingleDensity;
    }
    char name[16];
    std::snprintf(name, sizeof name, "type%02X.%s", typed.type, typed.suffix);
    const bool dim = typed.suffix[1] == 'i';
    write(name, dim ? writeDim(disk, typed.type, typed.cylinders)
                    : writeDcp(disk, typed.type, typed.cylinders));
  }
  DiskSpec gap = diskOf(77, 8, 3);
  gap.tracks[3].clear();
  write("gap.dim", writeDim(gap, 0x00, 77, 8192));
  write("gap.dcp", writeDcp(gap, 0x01, 77, 8192));

  if (!written) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
