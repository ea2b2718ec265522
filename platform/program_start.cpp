#include "platform/program_start.h"

#include <algorithm>
#include <iterator>

#ifdef _WIN32

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <cwchar>

#include "platform/wide_path.h"

namespace {

std::string utf8FromWide(const wchar_t* wide) { return utf8Text(wide, std::wcslen(wide)); }

void makeStandardStreamsBinary() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

// From the wide-character command line; main's own argv (the ANSI code
// page's) only if that cannot be had.
std::vector<std::string> argumentsOf(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  std::transform(wide, wide + count, std::back_inserter(arguments), utf8FromWide);
  LocalFree(wide);
  return arguments;
}

}  // namespace

#else

namespace {

// POSIX streams take bytes as they are.
void makeStandardStreamsBinary() {}

std::vector<std::string> argumentsOf(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

}  // namespace

#endif

std::string usageName(const char* argv0) {
  if (argv0 == nullptr || argv0[0] == '\0') return "d88cut";
  std::string name = argv0;
#ifdef _WIN32
  const std::size_t separator = name.find_last_of("\\/:");
  if (separator != std::string::npos && separator + 1 < name.size()) name.erase(0, separator + 1);
#endif
  return name;
}

ProgramStart::ProgramStart(int argc, char** argv) : arguments(argumentsOf(argc, argv)) {
  makeStandardStreamsBinary();
  std::transform(arguments.begin(), arguments.end(), std::back_inserter(pointers),
                 [](std::string& argument) { return argument.data(); });
  pointers.push_back(nullptr);
}
