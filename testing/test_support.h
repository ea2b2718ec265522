// For the tests: scratch folders, files, and running a program the way a
// user does.
#ifndef D88CUT_TESTING_TEST_SUPPORT_H
#define D88CUT_TESTING_TEST_SUPPORT_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "builder/d88_builder.h"

// "Disk A を認識しました." as the Shift_JIS bytes d88cut writes.
inline constexpr char kRecognised[] =
    "Disk A \x82\xF0\x94\x46\x8E\xAF\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x2E\x0A";

// A disk position past every one a 32-bit long holds: 2 GiB + 4 KiB.
inline constexpr std::uint32_t kPastTwoGigabytes = 0x80001000U;

// What the programs put between a folder and a name they join: '\\' on
// Windows, '/' on POSIX.
#ifdef _WIN32
inline constexpr char kSeparator[] = "\\";
#else
inline constexpr char kSeparator[] = "/";
#endif

// A test's path whose every '/' is one the program joins ("out/a/" of -C
// out and image a), with kSeparator there.
std::string joined(std::string path);

// A new empty folder, removed with all it holds when this goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct RunResult {
  int status = -1;  // the exit status, or -1 when it did not exit normally
  int signal = 0;   // the signal that ended it, 0 when it exited
  std::string out;
  std::string err;
};

// Runs binary with argv (argv[0] included) in folder dir, with the
// environment env ("NAME=value"), stdin empty, stdout and stderr captured.
RunResult runProgram(const std::string& binary, const std::vector<std::string>& argv,
                     const std::string& dir, const std::vector<std::string>& env = {"LANG=C"});

// As runProgram, but stdout and stderr are one new raw terminal; `out`
// holds what it showed.
RunResult runOnTerminal(const std::string& binary, const std::vector<std::string>& argv,
                        const std::string& dir, const std::vector<std::string>& env);

// How runProgramWith starts the program, beyond runProgram. These rest on
// POSIX process control: where kRunSetupSupported is false, a test that
// needs them skips.
struct RunSetup {
  std::string stdoutPath;        // standard output to this file ("/dev/full"), not captured
  long long fileSizeLimit = -1;  // RLIMIT_FSIZE, SIGXFSZ ignored: a write past it fails (EFBIG)
  int umask = -1;                // the program's umask; -1 keeps the test's
  int timeoutSeconds = 0;        // ended by SIGALRM after this long; 0 never
  std::optional<Bytes> input;    // standard input a pipe that carries these bytes, then ends
  // Standard output read until it holds this many bytes, then its pipe
  // closed, as "| head -c N" does (SIGPIPE as a shell leaves it); -1 reads
  // it all.
  long long stdoutKept = -1;
  // Runs as this user id, with the group id of the same number and no
  // supplementary groups (a privileged test only: see mayRunAsAnotherUser).
  long runAsUser = -1;
};

// True iff runProgramWith may run a program as another user: POSIX, the
// tests run as root.
bool mayRunAsAnotherUser();

// Sets (or clears) the immutable flag of the file or folder at path.
// Returns "" when done; otherwise why not (no such flag on this platform
// or file system, or not the runner's to set), for the test to skip with.
std::string setImmutable(const std::string& path, bool immutable);
#ifdef _WIN32
inline constexpr bool kRunSetupSupported = false;
#else
inline constexpr bool kRunSetupSupported = true;
#endif

// POSIX file names are any bytes; Windows names are UTF-16 text, so there
// a name that is not UTF-8 never reaches a program: a test leaves it out.
#ifdef _WIN32
inline constexpr bool kNamesAreBytes = false;
#else
inline constexpr bool kNamesAreBytes = true;
#endif

// /dev and /proc are POSIX's. Under wine a Windows program sees the
// host's through drive Z:, which no Windows machine has: tests of them run
// on POSIX only.
#ifdef _WIN32
inline constexpr bool kPosixDevices = false;
#else
inline constexpr bool kPosixDevices = true;
#endif

RunResult runProgramWith(const std::string& binary, const std::vector<std::string>& argv,
                         const std::string& dir, const std::vector<std::string>& env,
                         const RunSetup& setup);

// Starts the program as runProgram does, calls ready() about once a
// millisecond until it returns true or the program ends, then sends it
// `signal` (POSIX only, as RunSetup).
RunResult runAndSignal(const std::string& binary, const std::vector<std::string>& argv,
                       const std::string& dir, const std::vector<std::string>& env,
                       const std::function<bool()>& ready, int signal);

// Runs entry(argc, argv) in this process, in folder dir, with stdout and
// stderr captured (in binary, as a program's main sets them): for a
// program given sources of the test's own (faultySources). Every platform.
RunResult runEntry(int (*entry)(int, char**), const std::vector<std::string>& argv,
                   const std::string& dir);

// Why this platform cannot run the tests that need runOnTerminal; null
// when it can. Such a test skips with the reason: GTEST_SKIP() << why.
const char* whyNoTerminal();

// Why a path cannot be used, and the reason the programs then give on this
// platform: strerror's text on POSIX, the system's message on Windows.
enum class PathFailure {
  kMissingParent,  // a folder on the way does not exist
  kFileAsFolder,   // a file stands where a folder is wanted
  kPastAFile,      // the path goes on past a file
  kFolderAsFile,   // a folder stands where a file is written
};
std::string failureReason(PathFailure failure);

// A symbolic link at link to target; false where the platform makes none
// (mingw's std::filesystem has none on Windows, which also wants a
// privilege for them): the test then leaves that case out.
bool makeSymlink(const std::string& target, const std::string& link);

// The owner and group of the file at path, where the platform has them and
// the tests may hand a file to another user (POSIX, run as root): true iff
// they were read or set. Elsewhere false, and a test leaves the case out.
struct FileOwner {
  long user = -1;
  long group = -1;
};
bool readFileOwner(const std::string& path, FileOwner& owner);
bool giveFileTo(const std::string& path, const FileOwner& owner);

// The id of the process the tests run in.
unsigned long currentProcessId();

// A new folder at path (UTF-8, as every path here); false if not made.
bool makeDir(const std::string& path);

// Writes a file of the pieces' bytes at their offsets; what lies between
// them is a hole that reads as zeros (sparse where the file system can).
struct Piece {
  std::int64_t offset;
  Bytes bytes;
};
bool writeSparse(const std::string& path, const std::vector<Piece>& pieces);

std::string readFileText(const std::string& path);
std::string asText(const Bytes& bytes);
bool pathExists(const std::string& path);
// The names in dir, sorted.
std::vector<std::string> listDir(const std::string& dir);

#endif
