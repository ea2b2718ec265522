// What a program's main does first, the same on every platform: stdout and
// stderr take bytes as they are (no "\n" to "\r\n" on Windows), and the
// arguments arrive in UTF-8 (on Windows from the wide-character command
// line, so that no name is lost to the ANSI code page).
#ifndef D88CUT_PLATFORM_PROGRAM_START_H
#define D88CUT_PLATFORM_PROGRAM_START_H

#include <string>
#include <vector>

// The program's name for its usage line, from argv[0] as the user typed
// it: on Windows without its folder ("d88cut.exe" of
// "C:\tools\d88cut.exe"), as Windows tools name themselves; on POSIX as it
// is. "d88cut" when argv0 is null or empty.
std::string usageName(const char* argv0);

class ProgramStart {
 public:
  // argc and argv as main gets them.
  ProgramStart(int argc, char** argv);
  ProgramStart(const ProgramStart&) = delete;
  ProgramStart& operator=(const ProgramStart&) = delete;

  int argc() const { return static_cast<int>(arguments.size()); }
  // Null-terminated, as main's argv; valid while this lives.
  char** argv() { return pointers.data(); }

 private:
  std::vector<std::string> arguments;
  std::vector<char*> pointers;
};

#endif
