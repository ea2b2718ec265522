// The hashes as d88info writes them: lowercase hex, in text and in JSON.
#ifndef D88CUT_D88INFO_HASH_WORDS_H
#define D88CUT_D88INFO_HASH_WORDS_H

#include <cstdio>
#include <string>

#include "d88info/image_hashes.h"

// "size 1920, CRC32 1a2b3c4d, MD5 <32 hex digits>, SHA-1 <40 hex digits>"
std::string hashText(const ByteHashes& hashes);

// {"size": 1920, "crc32": "1a2b3c4d", "md5": "...", "sha1": "..."}
void printJsonHashes(std::FILE* out, const ByteHashes& hashes);

#endif
