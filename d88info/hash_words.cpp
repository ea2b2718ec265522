/*
 * Formats a ByteHashes as one line of text or as a JSON object. Both go through hexWords, so their
 * digits agree.
 */
#include "d88info/hash_words.h"

namespace {

struct HexWords {
  char crc32[9];
  char md5[2 * kMd5Size + 1];
  char sha1[2 * kSha1Size + 1];
};

// Writes 2 * count digits, high half first (0xA5 gives "a5"), and a NUL, so out needs 2 * count +
// 1 chars.
void toHex(const std::uint8_t* bytes, std::size_t count, char* out) {
  static const char kDigits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < count; ++i) {
    out[2 * i] = kDigits[bytes[i] >> 4];
    out[2 * i + 1] = kDigits[bytes[i] & 0xF];
  }
  out[2 * count] = '\0';
}

HexWords hexWords(const ByteHashes& hashes) {
  HexWords words{};
  // Padded to eight digits: 0x1a gives 0000001a.
  std::snprintf(words.crc32, sizeof words.crc32, "%08lx", static_cast<unsigned long>(hashes.crc32));
  toHex(hashes.md5, kMd5Size, words.md5);
  toHex(hashes.sha1, kSha1Size, words.sha1);
  return words;
}

}  // namespace

std::string hashText(const ByteHashes& hashes) {
  const HexWords words = hexWords(hashes);
  // The longest line, with a 20-character size, takes 127 characters and the NUL.
  char text[160];
  std::snprintf(text, sizeof text, "size %lld, CRC32 %s, MD5 %s, SHA-1 %s",
                static_cast<long long>(hashes.size), words.crc32, words.md5, words.sha1);
  return text;
}

void printJsonHashes(std::FILE* out, const ByteHashes& hashes) {
  const HexWords words = hexWords(hashes);
  std::fprintf(out, "{\"size\": %lld, \"crc32\": \"%s\", \"md5\": \"%s\", \"sha1\": \"%s\"}",
               static_cast<long long>(hashes.size), words.crc32, words.md5, words.sha1);
}
