// Writes the collection of bench/collection.sh: COUNT files in nested
// folders (FOLDER/gNN/sN/), a mix of the kinds a user's collection holds.
// Of every 20 files: 8 one-disk images with the label, 5 without it, 3
// images of three disks (the middle one labelled), 2 broken images (cut
// short; a track with repeated IDs), 2 files that are no image (text, an
// archive's first bytes). Each image is small: one track of 16 sectors.
//   make_collection FOLDER COUNT
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "builder/d88_builder.h"

namespace {

DiskSpec smallDisk(bool labelled) {
  DiskSpec disk;
  disk.name = labelled ? "SYSTEM" : "DATA";
  disk.tracks[0] = standardTrack(0, 16);
  if (labelled) putLabel(disk);
  return disk;
}

Bytes fileOfKind(int kind) {
  if (kind < 8) return buildImage({smallDisk(true)});
  if (kind < 13) return buildImage({smallDisk(false)});
  if (kind < 16) return buildImage({smallDisk(false), smallDisk(true), smallDisk(false)});
  if (kind == 16) {
    Bytes cut = buildImage({smallDisk(true)});
    cut.resize(cut.size() / 2);
    return cut;
  }
  if (kind == 17) {
    DiskSpec disk = smallDisk(true);
    for (SectorRecord& record : disk.tracks[0]) record.r = 1;
    return buildImage({disk});
  }
  if (kind == 18) {
    const std::string text = "Notes on the disks of this folder.\n";
    return Bytes(text.begin(), text.end());
  }
  Bytes archive(2048, 0x5A);
  const char head[] = "PK\x03\x04\x14\x00\x00\x00\x08\x00";
  for (std::size_t i = 0; i + 1 < sizeof head; ++i) archive[i] = static_cast<std::uint8_t>(head[i]);
  return archive;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "Usage: %s FOLDER COUNT\n", argc > 0 ? argv[0] : "make_collection");
    return 2;
  }
  const std::string root = argv[1];
  const long count = std::strtol(argv[2], nullptr, 10);
  Bytes kinds[20];
  for (int k = 0; k < 20; ++k) kinds[k] = fileOfKind(k);
  mkdir(root.c_str(), 0777);
  for (long i = 0; i < count; ++i) {
    char group[64];
    std::snprintf(group, sizeof group, "/g%03ld", i / 1000);
    char sub[64];
    std::snprintf(sub, sizeof sub, "/s%ld", i / 100 % 10);
    const std::string folder = root + group + sub;
    if (i % 100 == 0) {
      mkdir((root + group).c_str(), 0777);
      mkdir(folder.c_str(), 0777);
    }
    const int kind = static_cast<int>(i % 20);
    char name[64];
    std::snprintf(name, sizeof name, "/f%06ld.%s", i,
                  kind == 18   ? "txt"
                  : kind == 19 ? "zip"
                               : "d88");
    if (!writeBytes(folder + name, kinds[kind])) {
      std::perror((folder + name).c_str());
      return 1;
    }
  }
  return 0;
}
