// Checks the cross-built libarchive on its target (under wine, under node):
// archives of each kind the programs read (zip, 7z, a lone gzip, tar with
// bzip2 and with xz), written in memory by libarchive's own writers, read
// back through the formats and filters the programs register; and a zip
// member named in Shift_JIS without the UTF-8 flag ("ソ①.d88"), read with
// hdrcharset=CP932 and with hdrcharset=SHIFT_JIS. Prints a line a check;
// exits 0 iff every archive reads back and one of the two charsets gives
// the name right. Writes no file.
#include <archive.h>
#include <archive_entry.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kPayload[] = "D88 payload, read back through libarchive";
const size_t kPayloadSize = sizeof kPayload - 1;

// A stored zip of one member, "ソ①.d88" in Shift_JIS (83 5C 87 40) without
// the UTF-8 flag, holding "D88".
const unsigned char kShiftJisZip[] = {
    0x50, 0x4b, 0x03, 0x04, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0x5c, 0x6b, 0xf8,
    0x4f, 0xb7, 0x03, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x83, 0x5c,
    0x87, 0x40, 0x2e, 0x64, 0x38, 0x38, 0x44, 0x38, 0x38, 0x50, 0x4b, 0x01, 0x02, 0x14, 0x03, 0x14,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0x5c, 0x6b, 0xf8, 0x4f, 0xb7, 0x03, 0x00, 0x00,
    0x00, 0x03, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x80, 0x01, 0x00, 0x00, 0x00, 0x00, 0x83, 0x5c, 0x87, 0x40, 0x2e, 0x64, 0x38, 0x38, 0x50,
    0x4b, 0x05, 0x06, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x36, 0x00, 0x00, 0x00, 0x29,
    0x00, 0x00, 0x00, 0x00, 0x00};

struct ArchiveKind {
  const char* label;
  int format;
  int filter;
};

const ArchiveKind kKinds[] = {
    {"zip (deflate)", ARCHIVE_FORMAT_ZIP, ARCHIVE_FILTER_NONE},
    {"7z (LZMA)", ARCHIVE_FORMAT_7ZIP, ARCHIVE_FILTER_NONE},
    {"gz", ARCHIVE_FORMAT_RAW, ARCHIVE_FILTER_GZIP},
    {"tar.bz2", ARCHIVE_FORMAT_TAR_PAX_RESTRICTED, ARCHIVE_FILTER_BZIP2},
    {"tar.xz", ARCHIVE_FORMAT_TAR_PAX_RESTRICTED, ARCHIVE_FILTER_XZ},
};

// Returns true iff KIND's archive of one member "disk.d88" holding
// kPayload was written into OUT.
bool WriteArchive(const ArchiveKind& kind, std::vector<unsigned char>* out) {
  out->assign(64 * 1024, 0);
  size_t used = 0;
  archive* a = archive_write_new();
  archive_entry* entry = archive_entry_new();
  archive_entry_set_pathname(entry, "disk.d88");
  archive_entry_set_filetype(entry, AE_IFREG);
  archive_entry_set_perm(entry, 0644);
  archive_entry_set_size(entry, kPayloadSize);
  bool ok = archive_write_set_format(a, kind.format) == ARCHIVE_OK &&
            archive_write_add_filter(a, kind.filter) == ARCHIVE_OK &&
            archive_write_open_memory(a, out->data(), out->size(), &used) == ARCHIVE_OK &&
            archive_write_header(a, entry) == ARCHIVE_OK &&
            archive_write_data(a, kPayload, kPayloadSize) == static_cast<la_ssize_t>(kPayloadSize) &&
            archive_write_close(a) == ARCHIVE_OK;
  if (!ok) std::printf("%s: writing failed: %s\n", kind.label, archive_error_string(a));
  archive_entry_free(entry);
  archive_write_free(a);
  out->resize(used);
  return ok;
}

// Returns a reader over DATA with the formats and filters the programs
// register, and the header charset CHARSET when not null (OPTIONS_OK tells
// whether libarchive took it).
archive* OpenReader(const void* data, size_t size, const char* charset, bool* options_ok) {
  archive* a = archive_read_new();
  archive_read_support_format_zip(a);
  archive_read_support_format_7zip(a);
  archive_read_support_format_lha(a);
  archive_read_support_format_rar(a);
  archive_read_support_format_rar5(a);
  archive_read_support_format_tar(a);
  archive_read_support_format_raw(a);
  archive_read_support_filter_gzip(a);
  archive_read_support_filter_bzip2(a);
  archive_read_support_filter_xz(a);
  archive_read_support_filter_lzma(a);
  if (charset != nullptr) {
    std::string option = std::string("hdrcharset=") + charset;
    *options_ok = archive_read_set_options(a, option.c_str()) == ARCHIVE_OK;
  }
  if (archive_read_open_memory(a, data, size) != ARCHIVE_OK) {
    archive_read_free(a);
    return nullptr;
  }
  return a;
}

// Returns true iff KIND's archive reads back as one member holding kPayload.
bool ReadsBack(const ArchiveKind& kind) {
  std::vector<unsigned char> bytes;
  if (!WriteArchive(kind, &bytes)) return false;
  archive* a = OpenReader(bytes.data(), bytes.size(), nullptr, nullptr);
  if (a == nullptr) {
    std::printf("%s: not opened\n", kind.label);
    return false;
  }
  archive_entry* entry = nullptr;
  std::string content;
  bool ok = archive_read_next_header(a, &entry) == ARCHIVE_OK;
  char buffer[256];
  la_ssize_t n = 0;
  while (ok && (n = archive_read_data(a, buffer, sizeof buffer)) > 0) content.append(buffer, n);
  ok = ok && n == 0 && content == kPayload;
  std::printf("%s (%zu bytes): %s\n", kind.label, bytes.size(), ok ? "read back" : archive_error_string(a));
  archive_read_free(a);
  return ok;
}

// Returns true iff the Shift_JIS member's name reads as "ソ①.d88" with
// CHARSET; prints what it gives.
bool DecodesName(const char* charset) {
  bool options_ok = false;
  archive* a = OpenReader(kShiftJisZip, sizeof kShiftJisZip, charset, &options_ok);
  archive_entry* entry = nullptr;
  bool ok = a != nullptr && archive_read_next_header(a, &entry) == ARCHIVE_OK;
  const wchar_t* wide = ok ? archive_entry_pathname_w(entry) : nullptr;
  bool right = wide != nullptr && std::wcscmp(wide, L"\u30bd\u2460.d88") == 0;
  std::printf("hdrcharset=%s (%s): ", charset, options_ok ? "taken" : "refused");
  for (const wchar_t* c = wide; c != nullptr && *c != 0; ++c) {
    if (*c < 0x80) {
      std::printf("%c", static_cast<char>(*c));
    } else {
      std::printf(" U+%04lX ", static_cast<unsigned long>(*c));
    }
  }
  std::printf("%s\n", right ? ", right" : ", wrong (U+30BD U+2460 expected)");
  if (a != nullptr) archive_read_free(a);
  return right;
}

}  // namespace

int main() {
  // Without a UTF-8 character type, libarchive cannot convert member names.
  std::setlocale(LC_CTYPE, "C.UTF-8");
  std::printf("%s\n", archive_version_details());
  bool ok = true;
  for (const ArchiveKind& kind : kKinds) ok = ReadsBack(kind) && ok;
  bool cp932 = DecodesName("CP932");
  bool shift_jis = DecodesName("SHIFT_JIS");
  ok = ok && (cp932 || shift_jis);
  std::printf("%s\n", ok ? "libarchive smoke test passed" : "libarchive smoke test FAILED");
  return ok ? 0 : 1;
}
