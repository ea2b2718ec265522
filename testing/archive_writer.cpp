/*
 * Builds a test archive in memory: writeArchive configures a libarchive writer and feeds it one
 * entry after another, and libarchive hands the finished bytes to append, which adds them to the
 * result. Format and filters must be set before the archive is opened. Closing can still produce
 * bytes, so the result is complete only after the close. One flag carries success through the
 * steps, and once it is false no further entry is written.
 */
#include "testing/archive_writer.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>

namespace {

// The write callback of libarchive; out is the Bytes object given to archive_write_open as client
// data. Returning the full count tells libarchive that no bytes are left over to offer again.
la_ssize_t append(archive* /*handle*/, void* out, const void* bytes, size_t count) {
  const auto* from = static_cast<const std::uint8_t*>(bytes);
  static_cast<Bytes*>(out)->insert(static_cast<Bytes*>(out)->end(), from, from + count);
  return static_cast<la_ssize_t>(count);
}

// Tar and raw kinds pair a format with at most one compression filter, while zip and 7-Zip
// compress inside the format and take the method as an option. sevenZipMethod is read only for
// kSevenZip.
bool setFormat(archive* writer, ArchiveKind kind, const char* sevenZipMethod) {
  switch (kind) {
    case ArchiveKind::kZip:
      return archive_write_set_format_zip(writer) == ARCHIVE_OK;
    case ArchiveKind::kZipEncrypted:
      return archive_write_set_format_zip(writer) == ARCHIVE_OK &&
             archive_write_set_format_option(writer, "zip", "encryption", "zipcrypt") == ARCHIVE_OK;
    case ArchiveKind::kZipStored:
      return archive_write_set_format_zip(writer) == ARCHIVE_OK &&
             archive_write_set_format_option(writer, "zip", "compression", "store") == ARCHIVE_OK;
    case ArchiveKind::kSevenZip:
      return archive_write_set_format_7zip(writer) == ARCHIVE_OK &&
             archive_write_set_format_option(writer, "7zip", "compression", sevenZipMethod) ==
                 ARCHIVE_OK;
    case ArchiveKind::kTar:
      return archive_write_set_format_pax_restricted(writer) == ARCHIVE_OK;
    case ArchiveKind::kTarGzip:
      return archive_write_set_format_pax_restricted(writer) == ARCHIVE_OK &&
             archive_write_add_filter_gzip(writer) == ARCHIVE_OK;
    case ArchiveKind::kTarBzip2:
      return archive_write_set_format_pax_restricted(writer) == ARCHIVE_OK &&
             archive_write_add_filter_bzip2(writer) == ARCHIVE_OK;
    case ArchiveKind::kTarXz:
      return archive_write_set_format_pax_restricted(writer) == ARCHIVE_OK &&
             archive_write_add_filter_xz(writer) == ARCHIVE_OK;
    case ArchiveKind::kGzip:
      return archive_write_set_format_raw(writer) == ARCHIVE_OK &&
             archive_write_add_filter_gzip(writer) == ARCHIVE_OK;
    case ArchiveKind::kXz:
      return archive_write_set_format_raw(writer) == ARCHIVE_OK &&
             archive_write_add_filter_xz(writer) == ARCHIVE_OK;
  }
  return false;
}

unsigned fileType(EntryKind kind) {
  switch (kind) {
    // A hard link has the type of a regular file; the target set in writeEntry is what makes it a
    // link.
    case EntryKind::kFile:
    case EntryKind::kHardLink:
      return AE_IFREG;
    case EntryKind::kSymbolicLink:
      return AE_IFLNK;
    case EntryKind::kFolder:
      return AE_IFDIR;
    case EntryKind::kFifo:
      return AE_IFIFO;
    case EntryKind::kDevice:
      return AE_IFCHR;
  }
  return AE_IFREG;
}

bool writeEntry(archive* writer, const ArchiveEntry& entry) {
  archive_entry* header = archive_entry_new();
  archive_entry_copy_pathname(header, entry.name.c_str());
  archive_entry_set_filetype(header, fileType(entry.kind));
  archive_entry_set_perm(header, 0644);
  if (entry.kind == EntryKind::kHardLink) archive_entry_copy_hardlink(header, entry.linkTo.c_str());
  if (entry.kind == EntryKind::kSymbolicLink)
    archive_entry_copy_symlink(header, entry.linkTo.c_str());
  // The header goes out before the data, so its size must count the trailing zeros too: 3 bytes of
  // data with zerosAfter 5 declare 8.
  archive_entry_set_size(header, static_cast<la_int64_t>(entry.data.size()) + entry.zerosAfter);
  bool ok = archive_write_header(writer, header) == ARCHIVE_OK;
  archive_entry_free(header);
  if (ok && !entry.data.empty()) {
    ok = archive_write_data(writer, entry.data.data(), entry.data.size()) ==
         static_cast<la_ssize_t>(entry.data.size());
  }
  // One shared block of 1 MiB spares allocating a long run of zeros whole: 2.5 MiB takes two full
  // steps and one of half a block.
  static const Bytes zeros(std::size_t{1} << 20, 0);
  for (std::int64_t left = entry.zerosAfter; ok && left > 0;) {
    const std::size_t step = static_cast<std::size_t>(
        std::min<std::int64_t>(left, static_cast<std::int64_t>(zeros.size())));
    ok = archive_write_data(writer, zeros.data(), step) == static_cast<la_ssize_t>(step);
    left -= static_cast<std::int64_t>(step);
  }
  return ok;
}

}  // namespace

Bytes writeArchive(ArchiveKind kind, const std::vector<ArchiveEntry>& entries,
                   const char* sevenZipMethod) {
  Bytes out;
  archive* writer = archive_write_new();
  // These settings must all precede the open, which ends the chain. A last block of 1 byte keeps
  // libarchive from padding the end of the output, and the passphrase matters only to the
  // encrypted kind.
  bool ok = setFormat(writer, kind, sevenZipMethod) &&
            archive_write_set_passphrase(writer, "secret") == ARCHIVE_OK &&
            archive_write_set_bytes_in_last_block(writer, 1) == ARCHIVE_OK &&
            archive_write_open(writer, &out, nullptr, append, nullptr) == ARCHIVE_OK;
  for (const ArchiveEntry& entry : entries) ok = ok && writeEntry(writer, entry);
  // The close stands before the flag so that it runs even after an earlier failure.
  ok = archive_write_close(writer) == ARCHIVE_OK && ok;
  archive_write_free(writer);
  if (!ok) out.clear();
  return out;
}
