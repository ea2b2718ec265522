// Checks the cross-built libarchive on its target (under wine, under node):
// archives of each kind the programs read that libarchive can write (zip,
// 7z, a lone gzip, tar with bzip2 and with xz), written in memory and read
// back through the formats and filters the programs register; zip members
// named in Shift_JIS without the UTF-8 flag ("ソ表.d88", "ソ①.d88"), read
// with hdrcharset=CP932 and with hdrcharset=SHIFT_JIS; and an LZH (lh5) of
// a member named in Shift_JIS. Prints a line a check; exits 0 iff every
// archive reads back and the names read as DecodesNames says. Writes no
// file.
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
    0x50, 0x4b, 0x03, 0x04, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0x5c, 0x6b,
    0xf8, 0x4f, 0xb7, 0x03, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00,
    0x83, 0x5c, 0x87, 0x40, 0x2e, 0x64, 0x38, 0x38, 0x44, 0x38, 0x38, 0x50, 0x4b, 0x01, 0x02,
    0x14, 0x03, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0x5c, 0x6b, 0xf8, 0x4f,
    0xb7, 0x03, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x01, 0x00, 0x00, 0x00, 0x00, 0x83, 0x5c, 0x87,
    0x40, 0x2e, 0x64, 0x38, 0x38, 0x50, 0x4b, 0x05, 0x06, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00,
    0x01, 0x00, 0x36, 0x00, 0x00, 0x00, 0x29, 0x00, 0x00, 0x00, 0x00, 0x00};

// An LZH (lh5, header level 2) of one member "ソ表.d88" in Shift_JIS,
// holding kPayload and a newline eight times: made with jlha-utils
// (`lha a t.lzh ABCD.d88`), the name's first four bytes then replaced by
// 83 5C 95 5C and the header's CRC-16 made again.
const unsigned char kShiftJisLzh[] = {
    0x2a, 0x00, 0x2d, 0x6c, 0x68, 0x35, 0x2d, 0x32, 0x00, 0x00, 0x00, 0x50, 0x01, 0x00, 0x00, 0x61,
    0x34, 0x2c, 0x6b, 0x20, 0x02, 0x00, 0x90, 0x00, 0x05, 0x00, 0x00, 0x55, 0xf3, 0x0b, 0x00, 0x01,
    0x83, 0x5c, 0x95, 0x5c, 0x2e, 0x64, 0x38, 0x38, 0x00, 0x00, 0x00, 0x2c, 0x43, 0x6e, 0x90, 0xff,
    0xab, 0xb0, 0x07, 0xac, 0x2c, 0x2c, 0x30, 0x23, 0x82, 0x3d, 0x09, 0x09, 0xf0, 0x48, 0xc9, 0x56,
    0x62, 0x81, 0x9e, 0xe7, 0x0c, 0x9e, 0xdf, 0x06, 0x4d, 0x0b, 0x33, 0x21, 0x03, 0x1b, 0x0d, 0x22,
    0xe3, 0x74, 0x41, 0x7a, 0xc0, 0xac, 0x52, 0xbc, 0x9b, 0x3e, 0x9f, 0x24, 0x00};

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
  const size_t kCapacity = size_t{64} * 1024;
  out->assign(kCapacity, 0);
  size_t used = 0;
  archive* a = archive_write_new();
  archive_entry* entry = archive_entry_new();
  archive_entry_set_pathname(entry, "disk.d88");
  archive_entry_set_filetype(entry, AE_IFREG);
  archive_entry_set_perm(entry, 0644);
  archive_entry_set_size(entry, kPayloadSize);
  bool ok =
      archive_write_set_format(a, kind.format) == ARCHIVE_OK &&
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

// The zip's member name, Shift_JIS, at these offsets of kShiftJisZip (local
// and central header).
const size_t kNameOffsets[] = {30, 87};

struct MemberName {
  const char* label;
  unsigned char second[2];  // The name's second character in Shift_JIS.
  const wchar_t* wide;      // The whole name as it should read.
};

// ソ (83 5C) with 表 (95 5C) is JIS X 0208, second bytes 0x5C included; ①
// (87 40) is one of the CP932 extensions.
const MemberName kJisName = {"JIS X 0208", {0x95, 0x5c}, L"\u30bd\u8868.d88"};
const MemberName kExtensionName = {"CP932 extension", {0x87, 0x40}, L"\u30bd\u2460.d88"};

// Returns true iff NAME's member reads with hdrcharset=CHARSET as it
// should; prints what it gives.
bool DecodesName(const char* charset, const MemberName& name) {
  std::vector<unsigned char> zip(kShiftJisZip, kShiftJisZip + sizeof kShiftJisZip);
  for (size_t offset : kNameOffsets) {
    zip[offset + 2] = name.second[0];
    zip[offset + 3] = name.second[1];
  }
  bool options_ok = false;
  archive* a = OpenReader(zip.data(), zip.size(), charset, &options_ok);
  archive_entry* entry = nullptr;
  int status = a != nullptr ? archive_read_next_header(a, &entry) : ARCHIVE_FATAL;
  // A name that does not convert gives a warning and the name's raw bytes.
  const wchar_t* wide = status == ARCHIVE_OK ? archive_entry_pathname_w(entry) : nullptr;
  bool right = wide != nullptr && std::wcscmp(wide, name.wide) == 0;
  std::printf("hdrcharset=%s (%s), %s: ", charset, options_ok ? "taken" : "refused", name.label);
  if (status != ARCHIVE_OK) {
    std::printf("%s", a != nullptr ? archive_error_string(a) : "not opened");
  }
  for (const wchar_t* c = wide; c != nullptr && *c != 0; ++c) {
    if (*c < 0x80) {
      std::printf("%c", static_cast<char>(*c));
    } else {
      std::printf("U+%04lX ", static_cast<unsigned long>(*c));
    }
  }
  std::printf("%s\n", right ? " (right)" : " (wrong)");
  if (a != nullptr) archive_read_free(a);
  return right;
}

// Returns true iff A's next member is NAME (when not null) and holds
// EXPECTED; prints LABEL and the outcome.
bool NextMemberHolds(archive* a, const char* label, const wchar_t* name,
                     const std::string& expected) {
  archive_entry* entry = nullptr;
  std::string content;
  bool ok = archive_read_next_header(a, &entry) == ARCHIVE_OK;
  ok = ok && (name == nullptr || std::wcscmp(archive_entry_pathname_w(entry), name) == 0);
  char buffer[256];
  la_ssize_t n = 0;
  while (ok && (n = archive_read_data(a, buffer, sizeof buffer)) > 0) content.append(buffer, n);
  ok = ok && n == 0 && content == expected;
  const char* error = archive_error_string(a);
  std::printf("%s: %s\n", label,
              ok                 ? "read back"
              : error != nullptr ? error
                                 : "wrong name or content");
  return ok;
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
  bool ok = NextMemberHolds(a, kind.label, nullptr, kPayload);
  archive_read_free(a);
  return ok;
}

// Returns true iff the LZH reads back with hdrcharset=CHARSET.
bool ReadsLzh(const char* charset) {
  bool options_ok = false;
  archive* a = OpenReader(kShiftJisLzh, sizeof kShiftJisLzh, charset, &options_ok);
  if (a == nullptr) {
    std::printf("lzh (lh5): not opened\n");
    return false;
  }
  std::string expected;
  for (int i = 0; i < 8; ++i) expected += std::string(kPayload) + "\n";
  std::string label = std::string("lzh (lh5), hdrcharset=") + charset;
  bool ok = NextMemberHolds(a, label.c_str(), kJisName.wide, expected);
  archive_read_free(a);
  return ok;
}

// Returns true iff the charsets give what the programs rely on: CP932, where
// taken, reads every name right; else SHIFT_JIS reads JIS X 0208 names right;
// and the LZH reads back with the one that does.
bool DecodesNames() {
  bool options_ok = false;
  archive* probe = OpenReader(kShiftJisZip, sizeof kShiftJisZip, "CP932", &options_ok);
  if (probe != nullptr) archive_read_free(probe);
  bool cp932_jis = DecodesName("CP932", kJisName);
  bool cp932_extension = DecodesName("CP932", kExtensionName);
  bool shift_jis_jis = DecodesName("SHIFT_JIS", kJisName);
  DecodesName("SHIFT_JIS", kExtensionName);
  bool lzh = ReadsLzh(options_ok ? "CP932" : "SHIFT_JIS");
  return lzh && (options_ok ? cp932_jis && cp932_extension : shift_jis_jis);
}

}  // namespace

int main() {
  // Without a UTF-8 character type, libarchive cannot convert member names.
  std::setlocale(LC_CTYPE, "C.UTF-8");
  std::printf("%s\n", archive_version_details());
  bool ok = true;
  for (const ArchiveKind& kind : kKinds) ok = ReadsBack(kind) && ok;
  ok = DecodesNames() && ok;
  std::printf("%s\n", ok ? "libarchive smoke test passed" : "libarchive smoke test FAILED");
  return ok ? 0 : 1;
}
