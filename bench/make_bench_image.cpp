// Writes the benchmark image: 64 labelled disks of 80 cylinders x 2 heads x
// 18 sectors of 256 bytes (about 50 MB). Byte 12 of every sector holds the
// disk's index, so that the files cut from the last disk differ from the
// others'.
#include <cstdio>

#include "builder/d88_builder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: %s OUTPUT.d88\n", argc > 0 ? argv[0] : "make_bench_image");
    return 2;
  }
  std::vector<DiskSpec> disks;
  for (int k = 0; k < 64; ++k) {
    DiskSpec disk = standardDisk(true, "BENCH");
    for (std::vector<SectorRecord>& track : disk.tracks) {
      for (SectorRecord& record : track) record.data[12] = static_cast<std::uint8_t>(k);
    }
    disks.push_back(disk);
  }
  if (!writeBytes(argv[1], buildImage(disks))) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
