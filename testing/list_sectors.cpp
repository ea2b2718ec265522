// For testing/floptool_check.sh: every sector of an image's first disk as
// the input layer reads it (any format it knows), in track order and each
// track's order, a line each:
//   TRACK C H R N FM|MFM deleted|- STATUS DATA
// STATUS as the D88 status byte in hex, DATA the sector's bytes in hex.
//   list_sectors IMAGE
#include <cstdio>
#include <string>
#include <vector>

#include "image/d88_format.h"
#include "image/d88_image.h"
#include "input/path_images.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: list_sectors IMAGE\n");
    return 2;
  }
  PathImages input;
  D88Image image;
  std::string reason;
  if (!input.open(argv[1]) || input.next() == nullptr || !input.openIn(image, reason) ||
      !image.selectDisk(0)) {
    std::fprintf(stderr, "list_sectors: %s: not read %s\n", argv[1], reason.c_str());
    return 1;
  }
  constexpr int kMostRecords = 64;
  SectorListing records[kMostRecords];
  std::vector<std::uint8_t> data;
  for (int t = 0; t < kTrackCount; ++t) {
    const int count = image.listSectorRecords(t, records, kMostRecords);
    for (int i = 0; i < count; ++i) {
      const SectorHeader& h = records[i].header;
      data.resize(h.dataLength);
      const int read = image.readSector(t, SectorId{h.c, h.h, h.r, h.n}, data.data(),
                                        static_cast<int>(data.size()));
      std::printf("%d %d %d %d %d %s %s %02x ", t, h.c, h.h, h.r, h.n,
                  h.density == kSingleDensity ? "FM" : "MFM", h.isDeleted() ? "deleted" : "-",
                  h.status);
      for (int b = 0; b < read; ++b) std::printf("%02x", data[static_cast<std::size_t>(b)]);
      std::printf("\n");
    }
  }
  return 0;
}
