/*
 * Builds an archive on disk in one pass: the writer is set up and opened on the path, each member
 * goes in as a header followed by its bytes, and one flag carries the first failure to the end.
 */
#include "fuzz/archive_writing.h"

#include <archive_entry.h>

#include <cstdio>

bool writeArchive(const std::string& path, int (*format)(archive*), int (*filter)(archive*),
                  const char* options, const Members& members) {
  archive* writing = archive_write_new();
  if (writing == nullptr) return false;
  // The chain stops at the first step that fails; format and filter must be set before the options
  // that address them and before the open.
  bool ok = format(writing) == ARCHIVE_OK && (filter == nullptr || filter(writing) == ARCHIVE_OK) &&
            (options == nullptr || archive_write_set_options(writing, options) == ARCHIVE_OK) &&
            archive_write_open_filename(writing, path.c_str()) == ARCHIVE_OK;
  for (const Member& member : members) {
    if (!ok) break;
    const Bytes& bytes = member.bytes;
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, member.name.c_str());
    archive_entry_set_filetype(entry, member.type != 0 ? member.type : AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    // A hard link keeps the regular file type set above; only its target marks it.
    if (member.type == 0 && !member.linkTo.empty())
      archive_entry_set_hardlink(entry, member.linkTo.c_str());
    if (member.type == AE_IFLNK) archive_entry_set_symlink(entry, member.linkTo.c_str());
    archive_entry_set_size(entry, static_cast<la_int64_t>(bytes.size()));
    // Anything but ARCHIVE_OK, a warning too, counts as failure, as does a short write; a member
    // without bytes passes, since 0 equals 0.
    ok = archive_write_header(writing, entry) == ARCHIVE_OK &&
         archive_write_data(writing, bytes.data(), bytes.size()) ==
             static_cast<la_ssize_t>(bytes.size());
    archive_entry_free(entry);
  }
  // Close stands before ok so that it runs even after a failure, and its own failure in finishing
  // the archive still turns the result false.
  ok = archive_write_close(writing) == ARCHIVE_OK && ok;
  archive_write_free(writing);
  if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return ok;
}
