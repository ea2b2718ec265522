// What the fuzz targets that run d88cut in process share: the output names,
// reading a file whole, and emptying a folder they work in.
#ifndef D88CUT_FUZZ_SCRATCH_H
#define D88CUT_FUZZ_SCRATCH_H

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// True iff name is one of the 33 names d88cut writes.
bool isOutputName(const char* name);

// Returns the content of the file at path; "" when it cannot be read.
std::string readWholeFile(const std::string& path);

// Removes every entry under folder, never following a link; the folder
// itself stays. Returns false iff something could not be removed.
bool emptyFolder(const std::string& folder);

// Makes a folder in the process's temporary space (/dev/shm where it can)
// for the target called name, removed with what it holds when the process
// exits; aborts when it cannot. Called once a process.
std::string makeScratchRoot(const char* name);

// What one run of d88cut's entry gave: its status and what it wrote to
// standard output and standard error.
struct CapturedRun {
  int status = 0;
  std::string out;
  std::string err;
};

// Runs d88cut's entry with words (argv[0] added) in the working folder,
// standard output and standard error caught in memory.
CapturedRun runCaptured(const std::vector<std::string>& words);
// The same of the entry of program (d88info's, say).
CapturedRun runCapturedEntry(int (*entry)(int, char**), const char* program,
                             const std::vector<std::string>& words);

// What stands under a folder, links not followed: each entry's path
// (absolute) with its kind, file number, size and change time.
struct EntryState {
  unsigned kind;
  std::uint64_t file;
  std::int64_t size;
  std::int64_t changed;  // nanoseconds
  bool operator==(const EntryState& o) const {
    return kind == o.kind && file == o.file && size == o.size && changed == o.changed;
  }
};
using TreeState = std::map<std::string, EntryState>;
TreeState treeState(const std::string& folder);

// The regular files of `after` that are new or another file than in
// `before`: what a run wrote.
std::set<std::string> filesWritten(const TreeState& before, const TreeState& after);

#endif
