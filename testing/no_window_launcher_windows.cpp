// no_window_launcher SECONDS OUTPUT PROGRAM [ARGUMENT...]
// Starts PROGRAM as a front end with no window of its own does: with
// CREATE_NO_WINDOW, standard output and error into the file OUTPUT, and
// standard input a pipe that stays open, so that a program that waits for
// input waits for ever. Exits with PROGRAM's status, or 124 after printing
// a line when PROGRAM is still running after SECONDS (it is then ended).
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

// The argument as CommandLineToArgvW reads it back; the tests' arguments
// hold no quote.
std::wstring quoted(const wchar_t* argument) { return L"\"" + std::wstring(argument) + L"\""; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) {
    std::fputs("usage: no_window_launcher SECONDS OUTPUT PROGRAM [ARGUMENT...]\n", stderr);
    return 2;
  }
  const DWORD seconds = static_cast<DWORD>(std::wcstoul(argv[1], nullptr, 10));
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE output = CreateFileW(argv[2], GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE inputRead = nullptr;
  HANDLE inputWrite = nullptr;
  if (output == INVALID_HANDLE_VALUE || !CreatePipe(&inputRead, &inputWrite, &inherited, 0) ||
      !SetHandleInformation(inputWrite, HANDLE_FLAG_INHERIT, 0)) {
    std::fputs("no_window_launcher: cannot make the output file or the pipe\n", stderr);
    return 2;
  }
  std::wstring commandLine = quoted(argv[3]);
  for (int i = 4; i < argc; ++i) commandLine += L" " + quoted(argv[i]);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inputRead;
  startup.hStdOutput = output;
  startup.hStdError = output;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(argv[3], &commandLine[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &startup, &process)) {
    std::fprintf(stderr, "no_window_launcher: cannot start it (error %lu)\n", GetLastError());
    return 2;
  }
  CloseHandle(inputRead);
  CloseHandle(output);
  DWORD status = 124;
  if (WaitForSingleObject(process.hProcess, seconds * 1000) == WAIT_OBJECT_0) {
    GetExitCodeProcess(process.hProcess, &status);
  } else {
    std::printf("still running after %lu seconds\n", seconds);
    TerminateProcess(process.hProcess, 124);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CloseHandle(inputWrite);
  return static_cast<int>(status);
}
