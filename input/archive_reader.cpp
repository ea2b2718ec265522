// libarchive over an image source. Only the formats and filters that
// d88cut's users meet are registered, one by one: "all" would pull in
// readers (xar) that need libxml2 and ICU.
#include "input/archive_reader.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

#include "image/d88_format.h"
#include "image/held_source.h"
#include "input/image_input.h"

namespace {
class Member;
}  // namespace

class ArchiveReader {
 public:
  explicit ArchiveReader(ImageSource& from) : source(from) {}
  ~ArchiveReader();
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  // Opens libarchive over source from its start. Returns false iff that
  // fails; error() then says why.
  bool start();
  void finish();
  // Reads the next header; counts it.
  int nextHeader(archive_entry** entry);
  // The bytes of the name of the header at index (0 the first) as the
  // archive stores them, for a name that decodes in no charset; "?" when
  // they cannot be had. Read by a second reader that takes names as they
  // are, kept in step: the archive is read at most once more.
  std::string rawName(long index);
  archive* handle() const { return reading; }
  long headerCount() const { return headers; }
  // libarchive's last error, without the line end some of its texts carry.
  std::string error() const;
  // The member the walk stands at.
  std::unique_ptr<Member> current;

 private:
  static la_ssize_t readSource(archive* handle, void* self, const void** out);
  static la_int64_t seekSource(archive* handle, void* self, la_int64_t offset, int whence);
  static la_int64_t skipSource(archive* handle, void* self, la_int64_t request);

  ImageSource& source;
  std::int64_t at = 0;  // where libarchive reads source next
  archive* reading = nullptr;
  long headers = 0;                         // read since start()
  bool decodesNames = true;                 // false: names come as they are stored
  std::unique_ptr<ArchiveReader> asStored;  // for rawName
  std::uint8_t buffer[16384] = {};
};

namespace {

constexpr char kCannotRead[] = "cannot be read";

// A wide string as UTF-8: UTF-16 (with surrogate pairs) where wchar_t has
// 16 bits, as on Windows, code points where it has 32. Returns false iff it
// holds an unpaired surrogate or no code point.
bool appendUtf8(const wchar_t* text, std::string& out) {
  using Unit = std::make_unsigned_t<wchar_t>;
  for (const wchar_t* p = text; *p != L'\0'; ++p) {
    auto code = static_cast<std::uint32_t>(static_cast<Unit>(*p));
    if (sizeof(wchar_t) == 2 && code >= 0xD800 && code < 0xDC00) {
      const auto low = static_cast<std::uint32_t>(static_cast<Unit>(p[1]));
      if (low < 0xDC00 || low >= 0xE000) return false;
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      ++p;
    } else if ((code >= 0xD800 && code < 0xE000) || code > 0x10FFFF) {
      return false;
    }
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return !out.empty();
}

// A name in UTF-8 from its forms, wide first: on Windows the narrow forms
// of a name outside the ANSI code page are "?"s.
// "" when no form is there (it did not decode).
std::string nameFrom(const wchar_t* wide, const char* utf8, const char* narrow) {
  std::string name;
  if (wide != nullptr && appendUtf8(wide, name)) return name;
  if (utf8 == nullptr) utf8 = narrow;
  return utf8 != nullptr ? utf8 : "";
}

// A name that decodes in no charset is given in its bytes.
std::string memberName(ArchiveReader& reader, archive_entry* entry, long index) {
  std::string name = nameFrom(archive_entry_pathname_w(entry), archive_entry_pathname_utf8(entry),
                              archive_entry_pathname(entry));
  return name.empty() ? reader.rawName(index) : name;
}

// The member a hard link names; "" when entry is none.
std::string linkTarget(archive_entry* entry) {
  if (archive_entry_hardlink(entry) == nullptr && archive_entry_hardlink_w(entry) == nullptr)
    return "";
  const std::string name =
      nameFrom(archive_entry_hardlink_w(entry), archive_entry_hardlink_utf8(entry),
               archive_entry_hardlink(entry));
  return name.empty() ? "?" : name;
}

// Why a member that is no file is not read; null for a file.
const char* notFileBecause(archive_entry* entry) {
  switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
      return nullptr;
    case AE_IFLNK:
      return "a symbolic link, not read";
    case AE_IFDIR:
      return "a folder, not made";
    case AE_IFCHR:
    case AE_IFBLK:
      return "a device, not made";
    case AE_IFIFO:
      return "a FIFO, not made";
    case AE_IFSOCK:
      return "a socket, not made";
    default:
      return "of no kind of file, not read";
  }
}

class Member : public ArchiveMember, private ByteStream {
 public:
  Member(ArchiveReader& from, std::string memberName)
      : reader(from), memberName(std::move(memberName)) {}
  const std::string& name() const override { return memberName; }
  MemberKind kind() const override { return memberKind; }
  const std::string& reason() const override { return why; }
  const std::string& linkTarget() const override { return target; }
  bool openIn(D88Image& image, OpenedAs& opened) override;
  const DiskFormat& format() const override { return *contentFormat; }
  void followIn(D88Image& image, HoldBudget& budget) override;
  bool finishFollowing(std::int64_t& size) override;
  std::int64_t declaredSize() const override { return declared; }
  void holdWhole(HeldMember& held, HoldBudget& budget) override;

  // Reads the member's first bytes and finds its kind; r is what
  // archive_read_next_header returned for it.
  void examine(archive_entry* entry, int r);

 private:
  // The member's bytes from its first on, read once.
  std::size_t read(std::uint8_t* out, std::size_t count, int& error) override;
  void unreadable(std::string reason) {
    memberKind = MemberKind::kUnreadable;
    why = std::move(reason);
  }
  // Reads the whole member into bytes. Returns false iff it is too large or
  // cannot be read whole (why says which).
  bool holdAll(HeldSource& bytes);
  // Ends following from: true iff the member was read to its end and held
  // as far as its reads went (else why says why not).
  bool finish(const HeldSource& from);

  ArchiveReader& reader;
  std::string memberName;
  MemberKind memberKind = MemberKind::kNotImage;
  std::string why;
  std::string target;
  std::uint8_t head[kDiskHeaderSize] = {};
  std::size_t headLength = 0;
  std::size_t headGiven = 0;
  std::int64_t declared = -1;  // as the archive gives it; -1 unknown
  const DiskFormat* contentFormat = &kD88Format;
  HeldSource followed;
};

void Member::examine(archive_entry* entry, int r) {
  target = ::linkTarget(entry);
  // A tar gives its hard links no file type.
  const char* notFile =
      target.empty() || archive_entry_filetype(entry) != 0 ? notFileBecause(entry) : nullptr;
  if (notFile != nullptr) {
    memberKind =
        archive_entry_filetype(entry) == AE_IFDIR ? MemberKind::kFolder : MemberKind::kNotFile;
    why = notFile;
    return;
  }
  if (r == ARCHIVE_FAILED) return unreadable(reader.error());
  if (archive_entry_is_encrypted(entry)) return unreadable("encrypted");
  if (archive_entry_size_is_set(entry)) declared = archive_entry_size(entry);
  while (headLength < sizeof head) {
    const la_ssize_t got =
        archive_read_data(reader.handle(), head + headLength, sizeof head - headLength);
    if (got < 0) return unreadable(reader.error());
    if (got == 0) break;
    headLength += static_cast<std::size_t>(got);
  }
  // A hard link with no data of its own holds its target's.
  memberKind = !target.empty() && headLength == 0   ? MemberKind::kHardLink
               : looksLikeDisk(head, headLength)    ? MemberKind::kImage
               : looksLikeArchive(head, headLength) ? MemberKind::kArchive
                                                    : MemberKind::kNotImage;
  if (memberKind != MemberKind::kNotImage) return;
  if (const DiskFormat* known = recogniseFormat(head, headLength, declared)) {
    contentFormat = known;
    memberKind = MemberKind::kImage;
  }
}

std::size_t Member::read(std::uint8_t* out, std::size_t count, int& error) {
  std::size_t done = 0;
  if (headGiven < headLength) {
    done = std::min(count, headLength - headGiven);
    std::memcpy(out, head + headGiven, done);
    headGiven += done;
  }
  while (done < count) {
    const la_ssize_t got = archive_read_data(reader.handle(), out + done, count - done);
    if (got < 0) {
      why = reader.error();
      error = EIO;
      break;
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

bool Member::holdAll(HeldSource& bytes) {
  headGiven = 0;
  why.clear();
  const bool held = bytes.hold(*this, declared);
  if (held && bytes.firstFailure().error == 0) return true;
  if (bytes.tooLarge()) {
    char text[64];
    std::snprintf(text, sizeof text, "too large (more than %lld MiB)",
                  static_cast<long long>(HeldSource::kLimit >> 20));
    why = text;
  } else if (why.empty()) {
    why = kCannotRead;
  }
  return false;
}

bool Member::openIn(D88Image& image, OpenedAs& opened) {
  auto bytes = std::make_unique<HeldSource>();
  if (holdAll(*bytes)) return openInFormat(*contentFormat, std::move(bytes), image, why, opened);
  image.open(nullptr);
  return false;
}

void Member::followIn(D88Image& image, HoldBudget& budget) {
  headGiven = 0;
  why.clear();
  followed.follow(*this, declared, budget);
  image.open(std::make_unique<SourceView>(followed));
}

bool Member::finish(const HeldSource& from) {
  const bool refused = from.overBudget();
  const bool whole = from.firstFailure().error == 0 && !refused;
  if (refused) {
    why = "too large to summarize (its reads go past what may be held)";
  } else if (!whole && why.empty()) {
    why = kCannotRead;
  }
  return whole;
}

bool Member::finishFollowing(std::int64_t& size) {
  size = followed.drain();
  const bool whole = finish(followed);
  followed.release();
  return whole;
}

void Member::holdWhole(HeldMember& held, HoldBudget& budget) {
  held.format = contentFormat;
  held.bytes = std::make_unique<HeldSource>();
  if (contentFormat != &kD88Format) {
    held.whole = holdAll(*held.bytes);
  } else {
    headGiven = 0;
    why.clear();
    held.bytes->follow(*this, declared, budget);
    held.size = held.bytes->settle();
    held.whole = finish(*held.bytes);
  }
  held.reason = held.whole ? "" : why;
}

}  // namespace

bool readsArchives() { return true; }

ArchiveReader::~ArchiveReader() { finish(); }

void ArchiveCloser::operator()(ArchiveReader* reader) const { delete reader; }

la_ssize_t ArchiveReader::readSource(archive* handle, void* self, const void** out) {
  auto& reader = *static_cast<ArchiveReader*>(self);
  const std::size_t got = reader.source.readAt(reader.at, reader.buffer, sizeof reader.buffer);
  reader.at += static_cast<std::int64_t>(got);
  *out = reader.buffer;
  const int failure = reader.source.firstFailure().error;
  if (got == 0 && failure != 0) {
    archive_set_error(handle, failure, "read error: %s", std::strerror(failure));
    return -1;
  }
  return static_cast<la_ssize_t>(got);
}

la_int64_t ArchiveReader::seekSource(archive* /*handle*/, void* self, la_int64_t offset,
                                     int whence) {
  auto& reader = *static_cast<ArchiveReader*>(self);
  const std::int64_t base = whence == SEEK_CUR   ? reader.at
                            : whence == SEEK_END ? reader.source.size()
                                                 : 0;
  if (offset < -base) return ARCHIVE_FATAL;
  reader.at = base + offset;
  return reader.at;
}

la_int64_t ArchiveReader::skipSource(archive* /*handle*/, void* self, la_int64_t request) {
  auto& reader = *static_cast<ArchiveReader*>(self);
  const std::int64_t left = reader.source.size() - reader.at;
  const std::int64_t step = request < left ? request : left;
  if (step <= 0) return 0;
  reader.at += step;
  return step;
}

void prepareArchiveReading() {
  // Member names are given in UTF-8 only under a UTF-8 locale; without it
  // a CP932 name cannot be converted and the LZH reader fails outright.
  static const bool prepared = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  static_cast<void>(prepared);
}

void supportReadFormats(struct archive* reading) {
  archive_read_support_filter_gzip(reading);
  archive_read_support_filter_bzip2(reading);
  archive_read_support_filter_xz(reading);
  archive_read_support_filter_lzma(reading);
  archive_read_support_format_zip(reading);
  archive_read_support_format_7zip(reading);
  archive_read_support_format_lha(reading);
  archive_read_support_format_rar(reading);
  archive_read_support_format_rar5(reading);
  archive_read_support_format_tar(reading);
  archive_read_support_format_raw(reading);
}

bool ArchiveReader::start() {
  finish();
  prepareArchiveReading();
  reading = archive_read_new();
  if (reading == nullptr) return false;
  supportReadFormats(reading);
  // Names without a UTF-8 mark are Shift_JIS, with Windows' extensions
  // (CP932); where the converter knows no CP932 (emscripten's iconv), plain
  // Shift_JIS, which lacks those extensions.
  if (decodesNames && archive_read_set_options(reading, "hdrcharset=CP932") < ARCHIVE_WARN) {
    archive_read_set_options(reading, "hdrcharset=SHIFT_JIS");
  }
  archive_read_set_callback_data(reading, this);
  archive_read_set_read_callback(reading, readSource);
  archive_read_set_seek_callback(reading, seekSource);
  archive_read_set_skip_callback(reading, skipSource);
  at = 0;
  headers = 0;
  return archive_read_open1(reading) == ARCHIVE_OK;
}

void ArchiveReader::finish() {
  current.reset();
  asStored.reset();
  if (reading != nullptr) archive_read_free(reading);
  reading = nullptr;
}

int ArchiveReader::nextHeader(archive_entry** entry) {
  const int r = archive_read_next_header(reading, entry);
  if (r == ARCHIVE_OK || r == ARCHIVE_WARN || r == ARCHIVE_FAILED) ++headers;
  return r;
}

std::string ArchiveReader::rawName(long index) {
  if (asStored == nullptr || asStored->headers > index) {
    asStored = std::make_unique<ArchiveReader>(source);
    asStored->decodesNames = false;
    if (!asStored->start()) return "?";
  }
  archive_entry* entry = nullptr;
  while (asStored->headers <= index) {
    const int r = asStored->nextHeader(&entry);
    if (r != ARCHIVE_OK && r != ARCHIVE_WARN && r != ARCHIVE_FAILED) return "?";
  }
  const char* name = archive_entry_pathname(entry);
  return name != nullptr && *name != '\0' ? name : "?";
}

std::string ArchiveReader::error() const {
  const char* text = reading != nullptr ? archive_error_string(reading) : nullptr;
  std::string error = text != nullptr ? text : "";
  while (!error.empty() && (error.back() == '\n' || error.back() == '\r' || error.back() == ' '))
    error.pop_back();
  return error.empty() ? kCannotRead : error;
}

ArchiveHandle openArchive(ImageSource& source) {
  ArchiveHandle reader(new ArchiveReader(source));
  bool isArchive = false;
  if (reader->start()) {
    archive_entry* entry = nullptr;
    const int r = archive_read_next_header(reader->handle(), &entry);
    const int format = archive_format(reader->handle()) & ARCHIVE_FORMAT_BASE_MASK;
    // Raw data with no compression is what every other input would be; a
    // tar without members or broken at its first header is as likely to be
    // zeros (or an image cut short) as an archive. A zip, 7z, LZH or RAR
    // without members is one.
    const bool bare = format == ARCHIVE_FORMAT_RAW &&
                      archive_filter_code(reader->handle(), 0) == ARCHIVE_FILTER_NONE;
    const bool weak = format == ARCHIVE_FORMAT_RAW || format == ARCHIVE_FORMAT_TAR;
    isArchive = format != 0 && !bare && ((r != ARCHIVE_EOF && r != ARCHIVE_FATAL) || !weak);
  }
  reader->finish();
  if (!isArchive) reader.reset();
  return reader;
}

bool startMembers(ArchiveReader& reader, std::string& error) {
  if (reader.start()) return true;
  error = reader.error();
  reader.finish();
  return false;
}

ArchiveMember* nextMember(ArchiveReader& reader, const std::string& loneName, std::string& error) {
  error.clear();
  reader.current.reset();
  if (reader.handle() == nullptr) return nullptr;
  while (true) {
    archive_entry* entry = nullptr;
    const int r = reader.nextHeader(&entry);
    if (r == ARCHIVE_EOF) break;
    if (r != ARCHIVE_OK && r != ARCHIVE_WARN && r != ARCHIVE_FAILED) {
      error = reader.error();
      break;
    }
    const bool lone =
        (archive_format(reader.handle()) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_RAW;
    reader.current = std::make_unique<Member>(
        reader, lone ? loneName : memberName(reader, entry, reader.headerCount() - 1));
    reader.current->examine(entry, r);
    return reader.current.get();
  }
  reader.finish();
  return nullptr;
}
