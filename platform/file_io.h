// Files named by UTF-8 paths, and 64-bit positions in them, on every
// platform. On Windows a path goes through the wide-character calls, so that
// every name opens, not only those of the ANSI code page; and a position is
// never squeezed through a 32-bit long.
#ifndef D88CUT_PLATFORM_FILE_IO_H
#define D88CUT_PLATFORM_FILE_IO_H

#include <cstdint>
#include <cstdio>

// As std::fopen(path, mode), path in UTF-8. Null when it cannot be opened,
// with errno set; a folder is never opened (errno EISDIR on every platform),
// and on Windows a file that another program holds gives ETXTBSY.
std::FILE* openFile(const char* path, const char* mode);

// As std::fseek and std::ftell, with 64-bit offsets. seekFile returns false
// when the position cannot be set; tellFile returns -1 when it is unknown.
bool seekFile(std::FILE* file, std::int64_t offset, int whence);
std::int64_t tellFile(std::FILE* file);

// True iff file is a regular file (not a pipe, a device or a folder); size
// is then its size in bytes.
bool isRegularFile(std::FILE* file, std::int64_t& size);

#endif
