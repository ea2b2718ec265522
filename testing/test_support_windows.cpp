/*
 * Starts a program with its output and error streams redirected into pipes, collects both as
 * strings, and reports the exit code. runProgram builds the quoted command line and the
 * environment block, then drains both pipes before it waits for the process. Paths and arguments
 * arrive as UTF-8 and are widened just before each system call. Helpers for features this build
 * does not offer return false, a reason or a default result, so callers can skip.
 */
#include "testing/test_support.h"

// The Windows forms of the test helpers: CreateDirectoryW, CreateProcessW
// with pipes, UTF-8 paths and arguments turned into wide characters.
#include <windows.h>

#include <cstdlib>
#include <thread>

#include "platform/system_error.h"
#include "platform/wide_path.h"

namespace {

std::wstring wide(const std::string& text) { return wideText(text); }

std::string utf8(const std::wstring& text) { return utf8Text(text.data(), text.size()); }

// One argument as the C runtime's command-line parser reads it back.
void appendQuoted(std::wstring& line, const std::wstring& arg) {
  // An empty argument must be quoted too, or it would vanish from the command line.
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += arg;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only before a quote: there each one is doubled and one more escapes
    // the quote itself. One backslash followed by a quote gives 1 * 2 + 1 = 3 backslashes and the
    // quote; elsewhere the run is copied unchanged.
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

// "NAME=value\0...\0\0". SystemRoot is kept: without it Windows programs
// cannot load some of the system's own libraries.
std::wstring environmentBlock(const std::vector<std::string>& env) {
  std::wstring block;
  for (const std::string& entry : env) {
    block += wide(entry);
    // Appended as a character, because a "\0" string literal would count as empty and add nothing.
    block += L'\0';
  }
  const wchar_t* root = _wgetenv(L"SystemRoot");
  if (root != nullptr) {
    block += L"SystemRoot=";
    block += root;
    block += L'\0';
  }
  // A second null in a row marks the end of the block: A=1 gives A=1\0SystemRoot=C:\Windows\0\0.
  block += L'\0';
  return block;
}

// Reads the pipe to its end.
void drain(HANDLE pipe, std::string& sink) {
  char chunk[4096];
  DWORD got = 0;
  // ReadFile fails once every write end is closed and the pipe is empty, which is the normal way
  // out of this loop.
  while (ReadFile(pipe, chunk, sizeof chunk, &got, nullptr) && got > 0) {
    sink.append(chunk, got);
  }
}

// Owns a handle.
struct Handle {
  HANDLE h = nullptr;
  Handle() = default;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { reset(); }
  // Clearing the handle makes a second call harmless, so a handle closed early is not closed again
  // by the destructor. Both null and INVALID_HANDLE_VALUE count as no handle, since CreateFileW
  // reports failure with the latter.
  void reset() {
    if (h != nullptr && h != INVALID_HANDLE_VALUE) CloseHandle(h);
    h = nullptr;
  }
};

}  // namespace

ScratchDir::ScratchDir() {
  wchar_t temp[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  // A result above the buffer size is the length needed, not a path that was written.
  if (length == 0 || length > MAX_PATH) std::abort();
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    const std::wstring name = std::wstring(temp) + L"d88cut-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(GetTickCount()) + L"-" + std::to_wstring(attempt);
    // CreateDirectoryW fails on an existing name, so success means the folder is new and belongs
    // to this object. After a failure the next attempt number gives another name.
    if (CreateDirectoryW(name.c_str(), nullptr)) {
      path_ = utf8(name);
      return;
    }
  }
  std::abort();
}

// Creates the last folder only: the result is false if its parent is missing or the name already
// exists.
bool makeDir(const std::string& path) { return CreateDirectoryW(wide(path).c_str(), nullptr) != 0; }

std::string failureReason(PathFailure failure) {
  switch (failure) {
    case PathFailure::kMissingParent:
    case PathFailure::kPastAFile:
      return systemErrorText(ERROR_PATH_NOT_FOUND);
    case PathFailure::kFileAsFolder:
      return systemErrorText(ERROR_DIRECTORY);
    case PathFailure::kFolderAsFile:
      return systemErrorText(kFolderUnderNameError);
  }
  return "";
}

bool readFileOwner(const std::string&, FileOwner&) { return false; }

bool giveFileTo(const std::string&, const FileOwner&) { return false; }

bool makeSymlink(const std::string&, const std::string&) { return false; }

const char* whyNoTerminal() { return "Windows has no pseudo-terminal to run a program on"; }

unsigned long currentProcessId() { return GetCurrentProcessId(); }

bool mayRunAsAnotherUser() { return false; }

std::string setImmutable(const std::string& /*path*/, bool /*immutable*/) {
  return "Windows has no immutable flag";
}

RunResult runProgram(const std::string& binary, const std::vector<std::string>& argv,
                     const std::string& dir, const std::vector<std::string>& env) {
  RunResult result;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  Handle outRead, outWrite, errRead, errWrite, input;
  if (!CreatePipe(&outRead.h, &outWrite.h, &inherit, 0) ||
      !CreatePipe(&errRead.h, &errWrite.h, &inherit, 0)) {
    return result;
  }
  // Only the child's ends are inherited.
  SetHandleInformation(outRead.h, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead.h, HANDLE_FLAG_INHERIT, 0);
  input.h = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                        OPEN_EXISTING, 0, nullptr);

  std::wstring commandLine;
  for (const std::string& arg : argv) {
    if (!commandLine.empty()) commandLine += L' ';
    appendQuoted(commandLine, wide(arg));
  }
  std::wstring block = environmentBlock(env);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.h;
  startup.hStdOutput = outWrite.h;
  startup.hStdError = errWrite.h;
  PROCESS_INFORMATION process{};
  // The command line is passed as a writable buffer because CreateProcessW may modify it.
  // CREATE_UNICODE_ENVIRONMENT is required because the block holds wide characters.
  const BOOL started = CreateProcessW(wide(binary).c_str(), &commandLine[0], nullptr, nullptr, TRUE,
                                      CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, &block[0],
                                      wide(dir).c_str(), &startup, &process);
  // Saved before the handles below are closed, since those calls can change the last error.
  const DWORD startError = started ? 0 : GetLastError();
  // The parent's copies of the write ends must go before draining: while one stays open, the reads
  // never see the end of the pipe.
  outWrite.reset();
  errWrite.reset();
  if (!started) {
    result.err = "CreateProcessW failed, error " + std::to_string(startError);
    return result;
  }
  Handle processHandle, threadHandle;
  processHandle.h = process.hProcess;
  threadHandle.h = process.hThread;

  // Both pipes are read at once. Reading one to its end first could deadlock, with the child
  // blocked on the other, full pipe.
  std::thread errReader([&] { drain(errRead.h, result.err); });
  drain(outRead.h, result.out);
  // Joined before result.err is used again below, so only one thread touches the string at a time.
  errReader.join();
  DWORD status = 0;
  if (WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
      GetExitCodeProcess(process.hProcess, &status)) {
    // Exit codes above the int range turn negative: 0xC0000005 becomes -1073741819.
    result.status = static_cast<int>(status);
  } else {
    result.err += "waiting for the program failed, error " + std::to_string(GetLastError());
  }
  return result;
}

// No pseudo-terminal and no POSIX process control: the tests that need
// these skip (whyNoTerminal, kRunSetupSupported) and never get here.
RunResult runOnTerminal(const std::string&, const std::vector<std::string>&, const std::string&,
                        const std::vector<std::string>&) {
  return RunResult();
}

RunResult runProgramWith(const std::string&, const std::vector<std::string>&, const std::string&,
                         const std::vector<std::string>&, const RunSetup&) {
  return RunResult();
}

RunResult runAndSignal(const std::string&, const std::vector<std::string>&, const std::string&,
                       const std::vector<std::string>&, const std::function<bool()>&, int) {
  return RunResult();
}
