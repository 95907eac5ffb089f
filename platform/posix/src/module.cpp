// GetModuleFileNameA, GetModuleFileNameW, SetDllDirectoryA and
// GetDllDirectoryA for the running process. The wide form is the path's
// bytes read in the ANSI code page, bytes that are no character of it
// becoming U+FFFD.
#include "standin_state.h"
#include "support_hooks.h"

#include <unistd.h>

#include <cstring>
#include <mutex>
#include <optional>
#include <string>

namespace {

std::mutex moduleMutex;
std::string dllDirectory;

std::string RunningExecutable() {
  std::string path(4096, '\0');
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < path.size()) {
      path.resize(static_cast<size_t>(n));
      return path;
    }
    path.resize(path.size() * 2);
  }
}

// The executable's path, or empty after setting the last error.
std::string ModulePath(HMODULE hModule) {
  standin::support::ModulePathAnswer answer = standin::support::ScriptedModulePath();
  if (hModule != nullptr || answer.error != ERROR_SUCCESS) {
    SetLastError(hModule != nullptr ? ERROR_MOD_NOT_FOUND : answer.error);
    return {};
  }
  std::string path = answer.path ? *answer.path : RunningExecutable();
  if (path.empty()) SetLastError(ERROR_FILE_NOT_FOUND);
  return path;
}

// Windows semantics: a path that does not fit is cut to nSize - 1 units plus
// NUL, the result is nSize and the last error ERROR_INSUFFICIENT_BUFFER.
template <typename Char>
DWORD CopyModulePath(const std::basic_string<Char>& path, Char* out, DWORD nSize) {
  if (nSize == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (path.size() >= nSize) {
    std::memcpy(out, path.data(), (nSize - 1) * sizeof(Char));
    out[nSize - 1] = Char{0};
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return nSize;
  }
  std::memcpy(out, path.c_str(), (path.size() + 1) * sizeof(Char));
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(path.size());
}

}  // namespace

extern "C" DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
  std::string path = ModulePath(hModule);
  if (path.empty()) return 0;
  return CopyModulePath(path, lpFilename, nSize);
}

extern "C" DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
  std::string path = ModulePath(hModule);
  if (path.empty()) return 0;
  return CopyModulePath(standin::WideFromHostText(path), lpFilename, nSize);
}

extern "C" BOOL WINAPI SetDllDirectoryA(LPCSTR lpPathName) {
  std::lock_guard<std::mutex> lock(moduleMutex);
  dllDirectory = lpPathName != nullptr ? lpPathName : "";
  return TRUE;
}

// As on the system: the length copied without its NUL, or, when the buffer
// is too small for it, the room needed with the NUL (and an empty buffer).
extern "C" DWORD WINAPI GetDllDirectoryA(DWORD nBufferLength, LPSTR lpBuffer) {
  std::string directory = standin::CurrentDllDirectory();
  if (nBufferLength > directory.size() && lpBuffer != nullptr) {
    std::memcpy(lpBuffer, directory.c_str(), directory.size() + 1);
    return static_cast<DWORD>(directory.size());
  }
  if (nBufferLength > 0 && lpBuffer != nullptr) lpBuffer[0] = '\0';
  return static_cast<DWORD>(directory.size() + 1);
}

namespace standin {

std::string CurrentDllDirectory() {
  std::lock_guard<std::mutex> lock(moduleMutex);
  return dllDirectory;
}

}  // namespace standin
