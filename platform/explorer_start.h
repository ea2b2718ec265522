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

// What is known of the console a program starts on. Explorer gives a
// program a console of its own, in a window on the screen, and standard
// streams that are that console; a command prompt shares its console; a
// program started without a window (CREATE_NO_WINDOW, a scheduled task, a
// front end with pipes) has a console no one sees, or its streams are
// files and pipes.
struct ConsoleFacts {
  bool alone = false;            // GetConsoleProcessList counts this process only
  bool inputIsConsole = false;   // standard input is the console's input
  bool outputIsConsole = false;  // standard output is the console's screen
  bool windowShown = false;      // the console has a window, and it is visible
};

// True iff the facts say Explorer started the program: every fact holds.
bool startedByExplorer(const ConsoleFacts& facts);

// The policy for a program started as the facts say, with these arguments
// (the program's name left out). Started by Explorer with no argument: a
// double-click; with only full paths: a drop; with anything else (an
// option, a relative name: a shortcut someone wrote) a command line, which
// waits all the same. Any other start is a command line that never waits.
StartPolicy chooseStartPolicy(const ConsoleFacts& facts, const std::vector<std::string>& arguments);

// The facts of this process's console. All false on POSIX. A test build
// (D88CUT_TESTS) also takes D88CUT_TEST_OWN_CONSOLE=1 in the environment as
// every fact holding, for the tests of a drop; the release programs never
// read it, and decide under wine as on Windows.
ConsoleFacts consoleFacts();

#endif
