// Which file a path names: the device (volume) and the file's number on it,
// so that two names of one file can be told apart from two files.
#ifndef D88CUT_PLATFORM_FILE_IDENTITY_H
#define D88CUT_PLATFORM_FILE_IDENTITY_H

#include <cstdint>
#include <string>

struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
};

inline bool operator==(const FileIdentity& a, const FileIdentity& b) {
  return a.volume == b.volume && a.file == b.file;
}

// The file that path names, links followed. Returns false iff there is none
// or it cannot be looked at.
bool identifyFile(const std::string& path, FileIdentity& identity);

// Returns true iff path names the file `identity`, or is a link to it.
bool namesFile(const std::string& path, const FileIdentity& identity);

// Returns true unless nothing stands under path: a file, folder, FIFO,
// device or link (even one that points nowhere) all count, and so does an
// entry that cannot be looked at.
bool entryExists(const std::string& path);

#endif
