// Writes the archive fuzzer's seeds into a folder: a tiny image (tiny.d88)
// and archives of it made with libarchive's writer: zip (deflate and
// stored, one with two image members, a text member and names that try to
// leave the folder), 7z, tar.gz, tar.bz2, a tar of a hard link, a symbolic
// link and a folder, a lone gzip and xz file, and a zip and a lone gzip of
// images of other formats (IMD, NFD, TD0 of advanced compression, and an
// IMD cut short). The
// LZH seed cannot be written by libarchive: fuzz/seeds/archive_fuzzer holds
// tiny.lzh, made from this tiny.d88 with `lha a tiny.lzh tiny.d88` (lh5).
#include <archive_entry.h>

#include <cstdio>
#include <string>

#include "builder/d88_builder.h"
#include "fuzz/archive_writing.h"
#include "testing/format_writers.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: %s FOLDER\n", argc > 0 ? argv[0] : "make_archive_seeds");
    return 2;
  }
  const std::string folder = argv[1];
  DiskSpec disk;
  for (int t : {0, 65, 70, 78}) disk.tracks[t] = standardTrack(t, 16);
  putLabel(disk);
  const Bytes tiny = buildDisk(disk);
  DiskSpec other = disk;
  other.tracks[70][1].status = kStatusDataCrcError;
  const Bytes flagged = buildDisk(other);
  const Bytes text = {'n', 'o', 't', 'e', 's', '\n'};

  const Members one = {{"tiny.d88", tiny}};
  const Members several = {{"games/tiny.d88", tiny},
                           {"../../up.d88", flagged},
                           {"TINY.D88", tiny},
                           {"C:\\x\\..\\a.d88", flagged},
                           {"notes.txt", text}};
  // A hard link to an image, a symbolic link and a folder: one more image,
  // two members named as not read.
  const Members links = {{"a.d88", tiny},
                         {"b.d88", {}, 0, "a.d88"},
                         {"c.d88", {}, AE_IFLNK, "a.d88"},
                         {"sub", {}, AE_IFDIR},
                         {"notes.txt", text}};
  const Bytes imd = writeImd(other);
  const Members formats = {{"tiny.imd", imd},
                           {"tiny.nfd", writeNfd(other, 1)},
                           {"tiny.td0", writeTd0Advanced(disk)},
                           {"cut.imd", Bytes(imd.begin(), imd.begin() + 700)}};
  const Members lone = {{"tiny.imd", imd}};
  struct Seed {
    const char* name;
    int (*format)(archive*);
    int (*filter)(archive*);
    const char* options;
    const Members& members;
  };
  const Seed seeds[] = {
      {"tiny.zip", archive_write_set_format_zip, nullptr, nullptr, one},
      {"stored.zip", archive_write_set_format_zip, nullptr, "zip:compression=store", one},
      {"several.zip", archive_write_set_format_zip, nullptr, nullptr, several},
      {"tiny.7z", archive_write_set_format_7zip, nullptr, nullptr, one},
      {"several.7z", archive_write_set_format_7zip, nullptr, nullptr, several},
      {"tiny.tar.gz", archive_write_set_format_pax_restricted, archive_write_add_filter_gzip,
       nullptr, several},
      {"tiny.tar.bz2", archive_write_set_format_ustar, archive_write_add_filter_bzip2, nullptr,
       one},
      {"links.tar", archive_write_set_format_pax_restricted, nullptr, nullptr, links},
      {"tiny.d88.gz", archive_write_set_format_raw, archive_write_add_filter_gzip, nullptr, one},
      {"tiny.d88.xz", archive_write_set_format_raw, archive_write_add_filter_xz, nullptr, one},
      {"formats.zip", archive_write_set_format_zip, nullptr, nullptr, formats},
      {"tiny.imd.gz", archive_write_set_format_raw, archive_write_add_filter_gzip, nullptr, lone},
  };
  bool ok = writeBytes(folder + "/tiny.d88", tiny);
  for (const Seed& seed : seeds) {
    ok = writeArchive(folder + "/" + seed.name, seed.format, seed.filter, seed.options,
                      seed.members) &&
         ok;
  }
  return ok ? 0 : 1;
}
