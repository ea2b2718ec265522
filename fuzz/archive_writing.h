// Writing archives with libarchive's writer, for the fuzzers' seeds and
// prepared images.
#ifndef D88CUT_FUZZ_ARCHIVE_WRITING_H
#define D88CUT_FUZZ_ARCHIVE_WRITING_H

#include <archive.h>

#include <string>
#include <utility>
#include <vector>

#include "builder/d88_builder.h"

using Members = std::vector<std::pair<std::string, Bytes>>;

// Returns true iff the archive of members, in format (an
// archive_write_set_format_* function) with filter (an
// archive_write_add_filter_* function, or null) and options (or null), was
// written to path; says why not on stderr.
bool writeArchive(const std::string& path, int (*format)(archive*), int (*filter)(archive*),
                  const char* options, const Members& members);

#endif
