// How a program was started: from a command prompt, PowerShell or a script
// (the console is shared with them), or from Explorer (a drop of files onto
// the .exe, or a double-click), where the console is the program's own and
// closes as soon as it ends.
#ifndef D88CUT_PLATFORM_EXPLORER_START_H
#define D88CUT_PLATFORM_EXPLORER_START_H

#include <string>
#include <vector>

enum class StartForm {
  kCommandLine,  // the arguments as a command line
  kDrop,         // every argument a file dropped onto the program
  kHowTo,        // no argument: a double-click; say how to use the program
};

struct StartPolicy {
  StartForm form = StartForm::kCommandLine;
  // The console is the program's own: it waits for Enter before it ends,
  // so that its messages can be read.
  bool waitForEnter = false;
};

// True iff path is full, as Explorer gives a dropped file: "C:\..." (or
// "C:/..."), "\\server\share\..." or, on POSIX, "/...".
bool isFullPath(const std::string& path);

// The policy for a program whose console is its own or not, with these
// arguments (the program's name left out). A console of its own with no
// argument is a double-click; with only full paths, a drop; with anything
// else (an option, a relative name: a shortcut someone wrote) a command
// line, which waits all the same. Without a console of its own nothing
// changes.
StartPolicy chooseStartPolicy(bool ownConsole, const std::vector<std::string>& arguments);

// True iff this process is alone on its console (GetConsoleProcessList
// counts one process), as when Explorer started it. Never on POSIX, and
// never under wine, which counts one process on every console it makes for
// a program started from a Unix shell. A test build (D88CUT_TESTS) also
// takes D88CUT_TEST_OWN_CONSOLE=1 in the environment as that fact, for the
// tests of a drop; the release programs never read it.
bool consoleIsOwn();

#endif
