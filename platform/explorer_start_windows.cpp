#include <windows.h>

#include "platform/explorer_start_form.h"

namespace {

bool underWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace

bool aloneOnConsole() {
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1 && !underWine();
}

bool isFullByPlatformRule(const std::string& /*path*/) { return false; }
