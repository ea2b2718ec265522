// Built for Windows only (CMake chooses it); the guard leaves it empty to the
// static checks that run on POSIX.
#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <thread>

#include "platform/terminal.h"

bool isInteractive(std::FILE* stream) {
  const intptr_t handle = _get_osfhandle(_fileno(stream));
  DWORD mode = 0;
  return handle != -1 && GetConsoleMode(reinterpret_cast<HANDLE>(handle), &mode) != 0;
}

int processorCount() {
  const unsigned count = std::thread::hardware_concurrency();
  return count == 0 ? 1 : static_cast<int>(count);
}
#endif
