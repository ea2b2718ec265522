// The archive side of ImageInput: libarchive over an open image source
// (archive_reader.cpp), or, in a build without archive support
// (D88_WITH_ARCHIVES off), nothing is an archive (archive_reader_none.cpp).
#ifndef D88CUT_INPUT_ARCHIVE_READER_H
#define D88CUT_INPUT_ARCHIVE_READER_H

#include <memory>
#include <string>

#include "image/image_source.h"
#include "input/archive_member.h"

class ArchiveReader;
struct ArchiveCloser {
  void operator()(ArchiveReader* reader) const;
};
using ArchiveHandle = std::unique_ptr<ArchiveReader, ArchiveCloser>;

// True iff this build reads archives.
bool readsArchives();

struct archive;
// Registers on reading the formats and filters read here, one by one (never
// "all", which would pull in other libraries): zip, 7z, LZH, RAR 4 and 5,
// tar, and raw for a lone compressed file; gzip, bzip2, xz and lzma.
// Only in a build that reads archives.
void supportReadFormats(struct archive* reading);

// Sets, once, what reading archives needs of the whole process (LC_CTYPE
// C.UTF-8, under which member names come in UTF-8). openArchive calls it; a
// program that reads archives on several threads calls it before they
// start, since setlocale is not safe beside other threads.
void prepareArchiveReading();

// Non-null iff source's content is an archive of a format read here, or
// data in one of the compressions read here; the reader then reads source,
// which must stay open while it lives.
ArchiveHandle openArchive(ImageSource& source);

// Starts the walk of the members from the first (the archive read again
// from its start). Returns false iff libarchive cannot start; error says why.
bool startMembers(ArchiveReader& reader, std::string& error);

// The next file member, loneName naming the one member of a lone
// compressed file; valid until the next call. Null at the end, and when
// the archive cannot be read on (error then says why, else it is empty).
ArchiveMember* nextMember(ArchiveReader& reader, const std::string& loneName, std::string& error);

#endif
