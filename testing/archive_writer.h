// For the tests: archives written in memory with libarchive's writer.
#ifndef D88CUT_TESTING_ARCHIVE_WRITER_H
#define D88CUT_TESTING_ARCHIVE_WRITER_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "builder/d88_builder.h"

// What a member is: a file of its data, or (in a tar) an entry of another
// kind; a hard link or symbolic link names its target in linkTo.
enum class EntryKind { kFile, kHardLink, kSymbolicLink, kFolder, kFifo, kDevice };

struct ArchiveEntry {
  ArchiveEntry(std::string entryName, Bytes entryData, std::int64_t zeros = 0,
               EntryKind entryKind = EntryKind::kFile, std::string target = "")
      : name(std::move(entryName)),
        data(std::move(entryData)),
        zerosAfter(zeros),
        kind(entryKind),
        linkTo(std::move(target)) {}

  std::string name;  // raw bytes: stored as they are, with no UTF-8 mark
  Bytes data;
  std::int64_t zerosAfter;  // this many zero bytes follow data
  EntryKind kind;
  std::string linkTo;
};

// kZipEncrypted: every member under traditional PKWARE encryption.
enum class ArchiveKind {
  kZip,
  kZipStored,
  kZipEncrypted,
  kSevenZip,
  kTar,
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
