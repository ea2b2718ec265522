// Writes a demo D88 image of two disks: disk 0 unlabelled, disk 1 carrying
// the label, both of 80 cylinders x 2 heads x 18 sectors of 256 bytes, every
// sector holding a tag of its place ("T069 R15") and a pattern.
#include <cstdio>

#include "builder/d88_builder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: %s OUTPUT.d88\n", argc > 0 ? argv[0] : "make_demo_image");
    return 2;
  }
  DiskSpec data = standardDisk(false, "DATA DISK");
  DiskSpec system = standardDisk(true, "RIV3 SYSTEM");
  system.mediaType = 0x10;
  if (!writeBytes(argv[1], buildImage({data, system}))) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
