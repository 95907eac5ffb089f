/*
 * Asks Windows which module holds this function's address and returns that module's path from a
 * static buffer, or "<unknown>" on failure or truncation.
 */
#include "JvmDoubleRuntime.h"

#include <windows.h>

namespace {

char gPath[MAX_PATH * 4];

}  // namespace

const char* JvmDoubleRuntimePath() {
  HMODULE self = nullptr;
  if (!GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCSTR>(&JvmDoubleRuntimePath), &self)) {
    return "<unknown>";
  }
  DWORD length = GetModuleFileNameA(self, gPath, sizeof gPath);
  if (length == 0 || length >= sizeof gPath) return "<unknown>";
  return gPath;
}
