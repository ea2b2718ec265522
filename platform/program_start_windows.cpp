/*
 * Gives a program UTF-8 arguments and unaltered output bytes on Windows, and cuts the folder from
 * its name.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/program_start_form.h"
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <iterator>

#include "platform/wide_path.h"

namespace {

std::string utf8FromWide(const wchar_t* wide) { return utf8Text(wide, std::wcslen(wide)); }

}  // namespace

std::vector<std::string> argumentsOf(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  std::transform(wide, wide + count, std::back_inserter(arguments), utf8FromWide);
  // The array and its strings are one block, so a single call frees them, once the copies are
  // made.
  LocalFree(wide);
  return arguments;
}

void makeStandardStreamsBinary() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

void bufferStandardOutput() {
  DWORD mode = 0;
  // GetConsoleMode succeeds only for a console, which therefore keeps its usual buffering.
  if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0) return;
  std::setvbuf(stdout, nullptr, _IOFBF, std::size_t{1} << 16);
}

std::string ownName(std::string typed) {
  const std::size_t separator = typed.find_last_of("\\/:");
  // A name that ends in a separator stays whole, as cutting it would leave nothing: "C:\tools\" is
  // returned as it is.
  if (separator != std::string::npos && separator + 1 < typed.size()) typed.erase(0, separator + 1);
  return typed;
}
