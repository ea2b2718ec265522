/*
 * Runs a program's entry inside the calling process and returns what it printed, and records a
 * folder's contents so that two moments can be compared. For a run, descriptors 1 and 2 are
 * pointed at in-memory files, then restored and the text read back. Callbacks of nftw and atexit
 * take no caller data, so the scratch path and the map being filled sit in globals; the calls that
 * use them must not overlap.
 */
#include "fuzz/scratch.h"

#include <ftw.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "d88cut/d88cut.h"
#include "d88cut/extraction.h"

bool isOutputName(const char* name) { return isCutFileName(name); }

std::string readWholeFile(const std::string& path) {
  std::string text;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return text;
  char chunk[65536];
  // Appending by count keeps NUL bytes; a count of 0, at the end or on an error, ends the loop.
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
    text.append(chunk, got);
  }
  std::fclose(file);
  return text;
}

namespace {

// A non-zero return stops the walk, so the first entry that cannot be removed makes emptyFolder
// return false.
int removeEntry(const char* path, const struct stat* /*info*/, int /*type*/, FTW* walk) {
  if (walk->level == 0) return 0;  // the folder itself
  return std::remove(path) == 0 ? 0 : -1;
}

}  // namespace

bool emptyFolder(const std::string& folder) {
  // FTW_DEPTH visits a folder after its contents, so it is empty when removed; FTW_PHYS visits a
  // link itself, not its target.
  return nftw(folder.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS) == 0;
}

namespace {

std::string gScratchRoot;

void removeScratchRoot() {
  if (emptyFolder(gScratchRoot)) rmdir(gScratchRoot.c_str());
}

}  // namespace

std::string makeScratchRoot(const char* name) {
  const char* shm = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string pattern = std::string(shm) + "/" + name + "-XXXXXX";
  // mkdtemp writes the chosen name over the X's in place, so pattern is the real path from here
  // on.
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  gScratchRoot = pattern;
  std::atexit(removeScratchRoot);
  return pattern;
}

namespace {

// A file in memory that stands for a standard stream during a run.
class CaughtStream {
 public:
  CaughtStream(int fd, const char* name) : fd_(fd), memory_(memfd_create(name, MFD_CLOEXEC)) {
    if (memory_ < 0) std::abort();
  }
  ~CaughtStream() { close(memory_); }
  CaughtStream(const CaughtStream&) = delete;
  CaughtStream& operator=(const CaughtStream&) = delete;

  void start() {
    saved_ = dup(fd_);
    // The memory file serves every run: cut off the previous text and rewind, since fd_ shares
    // this offset after dup2.
    if (saved_ < 0 || ftruncate(memory_, 0) != 0 || lseek(memory_, 0, SEEK_SET) != 0 ||
        dup2(memory_, fd_) < 0) {
      std::abort();
    }
  }
  std::string stop() const {
    if (dup2(saved_, fd_) < 0) std::abort();
    close(saved_);
    std::string text;
    char chunk[65536];
    // Writes through fd_ moved the shared offset, so rewind before reading.
    if (lseek(memory_, 0, SEEK_SET) != 0) std::abort();
    for (ssize_t got; (got = read(memory_, chunk, sizeof chunk)) > 0;) {
      text.append(chunk, static_cast<std::size_t>(got));
    }
    return text;
  }

 private:
  int fd_;
  int memory_;
  int saved_ = -1;
};

int collectState(const char* path, const struct stat* info, int /*type*/, FTW* walk);
TreeState* gState = nullptr;

int collectState(const char* path, const struct stat* info, int /*type*/, FTW* walk) {
  if (walk->level == 0) return 0;
  (*gState)[path] = {
      static_cast<unsigned>(info->st_mode & S_IFMT), static_cast<std::uint64_t>(info->st_ino),
      static_cast<std::int64_t>(info->st_size),
      static_cast<std::int64_t>(info->st_ctim.tv_sec) * 1000000000 + info->st_ctim.tv_nsec};
  return 0;
}

}  // namespace

CapturedRun runCaptured(const std::vector<std::string>& words) {
  return runCapturedEntry([](int argc, char** argv) { return runD88Cut(argc, argv); }, "d88cut",
                          words);
}

CapturedRun runCapturedEntry(int (*entry)(int, char**), const char* program,
                             const std::vector<std::string>& words) {
  static CaughtStream out(1, "d88cut-out");
  static CaughtStream err(2, "d88cut-err");
  std::vector<std::string> args = {program};
  args.insert(args.end(), words.begin(), words.end());
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  // These pointers refer into args, which must not grow until the entry returns.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // Text buffered earlier would otherwise land in the capture.
  std::fflush(stdout);
  out.start();
  err.start();
  CapturedRun run;
  run.status = entry(static_cast<int>(args.size()), argv.data());
  // Flush before stop() restores the descriptors, or buffered text would miss the capture.
  std::fflush(stdout);
  std::fflush(stderr);
  run.err = err.stop();
  run.out = out.stop();
  return run;
}

TreeState treeState(const std::string& folder) {
  TreeState state;
  gState = &state;
  if (nftw(folder.c_str(), collectState, 16, FTW_PHYS) != 0) std::abort();
  return state;
}

std::set<std::string> filesWritten(const TreeState& before, const TreeState& after) {
  std::set<std::string> written;
  for (const auto& [path, state] : after) {
    if (state.kind != S_IFREG) continue;
    const auto was = before.find(path);
    // A file rewritten in place keeps its number and is not listed; one numbered 7 before and 9
    // after is.
    if (was == before.end() || was->second.file != state.file) written.insert(path);
  }
  return written;
}
