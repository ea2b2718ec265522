// D88Writer: one disk laid out in memory as the reader walks it, built by
// the format readers from what another format holds. Tracks are given in
// any order, each once; every size is checked against kLimit before
// anything grows.
#ifndef D88CUT_INPUT_D88_WRITER_H
#define D88CUT_INPUT_D88_WRITER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/image_source.h"

// One sector as a format gives it: its ID, and the D88 flags it carries.
struct WrittenSector {
  std::uint8_t c = 0, h = 0, r = 1, n = 1;
  std::uint8_t density = 0x00;  // kDoubleDensity
  std::uint8_t deletedMark = 0;
  std::uint8_t status = 0;
};

// D88 media types: 2D, 2DD, 2HD.
constexpr std::uint8_t kMedia2D = 0x00;
constexpr std::uint8_t kMedia2DD = 0x10;
constexpr std::uint8_t kMedia2HD = 0x20;

class D88Writer {
 public:
  // The most a converted disk may take: as much as an archive member.
  static constexpr std::size_t kLimit = std::size_t{256} << 20;
  // Why a disk cannot be converted when it would pass kLimit.
  static constexpr const char* kTooLarge = "larger than 256 MiB in the D88 form";

  // Starts the disk anew; reserve is the bytes it will take, when known.
  void begin(std::uint8_t media, bool writeProtected, std::size_t reserve);
  // Starts track (0-163); false if it is out of range or was given before.
  bool startTrack(int track);
  // REQUIRES: a track was started. Appends a sector with length bytes of
  // data (at most 65535) and returns where they go, or nullptr when they
  // would pass kLimit.
  std::uint8_t* addSector(const WrittenSector& sector, std::size_t length);
  // As addSector, its data the length bytes at position at of source.
  // Returns false iff they would pass kLimit or cannot be read (reason
  // says which).
  bool copySector(const WrittenSector& sector, ImageSource& source, std::int64_t at,
                  std::size_t length, std::string& reason);
  // Ends the disk: sector counts and disk size set. The disk as an image
  // source the reader takes.
  std::unique_ptr<ImageSource> finish();
  std::size_t size() const { return bytes.size(); }

 private:
  void endTrack();

  std::vector<std::uint8_t> bytes;
  bool given[164] = {};
  std::size_t trackStart = 0;
  int track = 0;
  int trackRecords = 0;
  bool inTrack = false;
};

#endif
