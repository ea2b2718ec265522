// Writes the collection of bench/collection.sh: COUNT files in nested
// folders (FOLDER/gNN/sN/), a mix of the kinds a user's collection holds.
// Of every 20 files: 8 one-disk images with the label, 5 without it, 3
// images of three disks (the middle one labelled), 2 broken images (cut
// short; a track with repeated IDs), a text file, and a zip holding one
// image with the label (stored). Each image is small: one track of 16
// sectors.
//   make_collection FOLDER COUNT
#include <sys/stat.h>

#include <cstdint>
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

std::uint32_t crc32Of(const Bytes& bytes) {
  std::uint32_t crc = 0xFFFFFFFFU;
  for (const std::uint8_t byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1U)));
  }
  return ~crc;
}

void putLittle(Bytes& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A zip of one member, stored: its local header, data, central directory.
Bytes storedZip(const std::string& name, const Bytes& data) {
  const auto size = static_cast<std::uint32_t>(data.size());
  const std::uint32_t crc = crc32Of(data);
  // version, flags, method, time, date, CRC, sizes, name length
  const auto fields = [&](Bytes& out) {
    for (const std::uint32_t value : {20U, 0U, 0U, 0U, 0x21U}) putLittle(out, value, 2);
    for (const std::uint32_t value : {crc, size, size}) putLittle(out, value, 4);
    putLittle(out, static_cast<std::uint32_t>(name.size()), 2);
  };
  Bytes zip;
  putLittle(zip, 0x04034B50U, 4);
  fields(zip);
  putLittle(zip, 0, 2);  // extra
  zip.insert(zip.end(), name.begin(), name.end());
  zip.insert(zip.end(), data.begin(), data.end());
  const auto central = static_cast<std::uint32_t>(zip.size());
  putLittle(zip, 0x02014B50U, 4);
  putLittle(zip, 20, 2);  // made by
  fields(zip);
  for (int i = 0; i < 4; ++i) putLittle(zip, 0, 2);  // extra, comment, disk, attributes
  putLittle(zip, 0, 4);                              // external attributes
  putLittle(zip, 0, 4);                              // offset of the local header
  zip.insert(zip.end(), name.begin(), name.end());
  const auto centralSize = static_cast<std::uint32_t>(zip.size()) - central;
  putLittle(zip, 0x06054B50U, 4);
  for (const std::uint32_t value : {0U, 0U, 1U, 1U}) putLittle(zip, value, 2);
  putLittle(zip, centralSize, 4);
  putLittle(zip, central, 4);
  putLittle(zip, 0, 2);
  return zip;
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
  return storedZip("game.d88", buildImage({smallDisk(true)}));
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
