// Writes the collections of bench/formats.sh: COUNT disks (default 64) in
// each format read, a folder each (FOLDER/FORMAT/NNN.img), and the same
// disks as D88 beside them: the labelled disk of 80 cylinders x 2 heads x
// 18 sectors of 256 bytes (FOLDER/d88, fdi, nfd0, nfd1, fdd, imd, td0, and
// td0a, TD0 of advanced compression) and a 2HD disk of 77 x 2 x 8 sectors
// of 1024 bytes (FOLDER/d88-2hd, hdm, dim, dcp).
// Each disk differs from the others in one sector.
//   make_format_collection FOLDER [COUNT]
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "builder/d88_builder.h"
#include "testing/format_writers.h"

namespace {

DiskSpec labelledDisk(int index) {
  DiskSpec disk = standardDisk(true);
  disk.tracks[150][0].data[0] = static_cast<std::uint8_t>(index);
  return disk;
}

DiskSpec disk2hd(int index) {
  DiskSpec disk;
  for (int t = 0; t < 154; ++t) disk.tracks[t] = standardTrack(t, 8, 3);
  disk.tracks[150][0].data[0] = static_cast<std::uint8_t>(index);
  return disk;
}

bool write(const std::string& folder, int index, const Bytes& bytes) {
  char name[32];
  std::snprintf(name, sizeof name, "/%03d.img", index);
  mkdir(folder.c_str(), 0755);
  return writeBytes(folder + name, bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "Usage: %s FOLDER [COUNT]\n",
                 argc > 0 ? argv[0] : "make_format_collection");
    return 2;
  }
  const std::string root = argv[1];
  const int count = argc == 3 ? static_cast<int>(std::strtol(argv[2], nullptr, 10)) : 64;
  mkdir(root.c_str(), 0755);
  bool written = true;
  for (int i = 0; i < count; ++i) {
    const DiskSpec disk = labelledDisk(i);
    written = written && write(root + "/d88", i, buildDisk(disk)) &&
              write(root + "/fdi", i, writeFdi(disk, 80, 18, 256)) &&
              write(root + "/nfd0", i, writeNfd(disk, 0)) &&
              write(root + "/nfd1", i, writeNfd(disk, 1)) &&
              write(root + "/fdd", i, writeFdd(disk)) && write(root + "/imd", i, writeImd(disk)) &&
              write(root + "/td0", i, writeTd0(disk)) &&
              write(root + "/td0a", i, writeTd0Advanced(disk));
    const DiskSpec hd = disk2hd(i);
    written = written && write(root + "/d88-2hd", i, buildDisk(hd)) &&
              write(root + "/hdm", i, writeRaw(hd, 77)) &&
              write(root + "/dim", i, writeDim(hd, 0, 77)) &&
              write(root + "/dcp", i, writeDcp(hd, 1, 77));
  }
  if (!written) {
    std::perror(root.c_str());
    return 1;
  }
  return 0;
}
