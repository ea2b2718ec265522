// For the tests: archives written in memory with libarchive's writer.
#ifndef D88CUT_TESTING_ARCHIVE_WRITER_H
#define D88CUT_TESTING_ARCHIVE_WRITER_H

#include <cstdint>
#include <string>
#include <vector>

#include "builder/d88_builder.h"

struct ArchiveEntry {
  std::string name;  // raw bytes: stored as they are, with no UTF-8 mark
  Bytes data;
  std::int64_t zerosAfter = 0;  // this many zero bytes follow data
};

// kZipEncrypted: every member under traditional PKWARE encryption.
enum class ArchiveKind {
  kZip,
  kZipStored,
  kZipEncrypted,
  kSevenZip,
  kTarGzip,
  kTarBzip2,
  kTarXz,
  kGzip,
  kXz
};

// The entries as an archive of that kind; a lone kGzip or kXz takes one
// entry and stores no name. sevenZipMethod: "lzma1", "lzma2", "bzip2",
// "ppmd", "deflate" or "copy". Empty when the writer fails.
Bytes writeArchive(ArchiveKind kind, const std::vector<ArchiveEntry>& entries,
                   const char* sevenZipMethod = "lzma2");

#endif
