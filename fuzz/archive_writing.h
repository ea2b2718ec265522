// Writing archives with libarchive's writer, for the fuzzers' seeds and
// prepared images.
#ifndef D88CUT_FUZZ_ARCHIVE_WRITING_H
#define D88CUT_FUZZ_ARCHIVE_WRITING_H

#include <archive.h>

#include <string>
#include <utility>
#include <vector>

#include "builder/d88_builder.h"

// A file of its bytes, or (type AE_IFLNK, AE_IFDIR, ...; linkTo for a
// hard or symbolic link) an entry of another kind.
struct Member {
  Member(std::string memberName, Bytes memberBytes, unsigned memberType = 0,
         std::string target = "")
      : name(std::move(memberName)),
        bytes(std::move(memberBytes)),
        type(memberType),
        linkTo(std::move(target)) {}
  std::string name;
  Bytes bytes;
  unsigned type;       // 0: a file, or a hard link when linkTo is given
  std::string linkTo;  // a hard link's target, or a symbolic link's
};
using Members = std::vector<Member>;

// Returns true iff the archive of members, in format (an
// archive_write_set_format_* function) with filter (an
// archive_write_add_filter_* function, or null) and options (or null), was
// written to path; says why not on stderr.
bool writeArchive(const std::string& path, int (*format)(archive*), int (*filter)(archive*),
                  const char* options, const Members& members);

#endif
