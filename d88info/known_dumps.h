// The lists of known dumps d88info --dat reads: Logiqx datafiles
// (<datafile><game name><rom name size crc md5 sha1/>, the list named by
// <header><name>) and software lists (<softwarelist name><software name>
// ...<rom name size crc sha1/>), read through expat. Entries are found by
// SHA-1, or by CRC32 and size.
#ifndef D88CUT_D88INFO_KNOWN_DUMPS_H
#define D88CUT_D88INFO_KNOWN_DUMPS_H

#include <cstdint>
#include <string>
#include <vector>

#include "d88info/image_hashes.h"

// One listed file (a <rom>) of a game of a list.
struct KnownDump {
  std::uint32_t list = 0;  // KnownDumps::name() of these three
  std::uint32_t game = 0;
  std::uint32_t rom = 0;
  int position = 0;  // its place among its game's files, 1 the first
  std::int64_t size = 0;
  bool hasCrc32 = false;
  std::uint32_t crc32 = 0;
  bool hasSha1 = false;
  std::uint8_t sha1[kSha1Size] = {};
};

class KnownDumps {
 public:
  // Reads the list at path, or every .xml and .dat in the folder at path,
  // in the order of their names. Returns false iff one cannot be opened or
  // read or is not well-formed XML (error then names it, with the line,
  // column and the parser's reason); entries it cannot use (no name, no
  // size, no hash, listed again with other hashes) are left out, the first
  // few named in warnings, the rest counted.
  bool load(const std::string& path, std::vector<std::string>& warnings, std::string& error);

  // REQUIRES: every load done. Sorts the entries for the finds below.
  void index();

  // The first entry with this SHA-1, or null.
  const KnownDump* findSha1(const std::uint8_t* sha1) const;
  // The entries of this size and CRC32, in list order: [first, last).
  void findCrc32(std::int64_t size, std::uint32_t crc32, const KnownDump* const*& first,
                 const KnownDump* const*& last) const;

  const std::string& name(std::uint32_t index) const { return names[index]; }
  std::size_t size() const { return dumps.size(); }

 private:
  bool loadFile(const std::string& path, std::vector<std::string>& warnings, std::string& error);
  friend class ListReader;

  std::vector<std::string> names;  // of lists, games and files
  std::vector<KnownDump> dumps;
  std::vector<const KnownDump*> bySha1;
  std::vector<const KnownDump*> byCrc32;
};

#endif
