// AllocConsole and FreeConsole. A process run from a terminal starts with a
// console, so the stand-in's process has one until it frees it.
#include <atomic>

#include "standin_state.h"

namespace {
std::atomic<bool> hasConsole{true};
}

extern "C" BOOL WINAPI AllocConsole(void) {
  bool expected = false;
  if (!hasConsole.compare_exchange_strong(expected, true)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}

extern "C" BOOL WINAPI FreeConsole(void) {
  if (!hasConsole.exchange(false)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

namespace standin {

void SetConsolePresent(bool present) { hasConsole = present; }

}  // namespace standin
