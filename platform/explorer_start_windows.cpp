/*
 * Asks Windows for the four facts of the process's console, each on its own, and leaves the
 * verdict to the caller. No path is full here beyond the shared rules.
 */
#include <windows.h>

#include "platform/explorer_start_form.h"

namespace {

bool isConsole(DWORD which) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

}  // namespace

ConsoleFacts platformConsoleFacts() {
  ConsoleFacts facts;
  DWORD processes[2];
  // Two slots are enough: the call returns the full number of processes even when they do not fit.
  // A result of 0 is a failure and counts as not alone.
  facts.alone = GetConsoleProcessList(processes, 2) == 1;
  facts.inputIsConsole = isConsole(STD_INPUT_HANDLE);
  facts.outputIsConsole = isConsole(STD_OUTPUT_HANDLE);
  const HWND window = GetConsoleWindow();
  facts.windowShown = window != nullptr && IsWindowVisible(window) != 0;
  return facts;
}

bool isFullByPlatformRule(const std::string& /*path*/) { return false; }
