// GetModuleFileNameA and SetDllDirectoryA for the running process.
#include "standin_state.h"

#include <unistd.h>

#include <cstring>
#include <mutex>
#include <optional>
#include <string>

namespace {

std::mutex moduleMutex;
std::optional<std::string> overriddenPath;
DWORD moduleFailure = ERROR_SUCCESS;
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

}  // namespace

// Windows semantics: a path that does not fit is cut to nSize - 1 bytes plus
// NUL, the result is nSize and the last error ERROR_INSUFFICIENT_BUFFER.
extern "C" DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
  std::string path;
  {
    std::lock_guard<std::mutex> lock(moduleMutex);
    if (hModule != nullptr || moduleFailure != ERROR_SUCCESS) {
      SetLastError(hModule != nullptr ? ERROR_MOD_NOT_FOUND : moduleFailure);
      return 0;
    }
    path = overriddenPath ? *overriddenPath : RunningExecutable();
  }
  if (path.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  if (nSize == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (path.size() >= nSize) {
    std::memcpy(lpFilename, path.data(), nSize - 1);
    lpFilename[nSize - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return nSize;
  }
  std::memcpy(lpFilename, path.c_str(), path.size() + 1);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(path.size());
}

extern "C" BOOL WINAPI SetDllDirectoryA(LPCSTR lpPathName) {
  std::lock_guard<std::mutex> lock(moduleMutex);
  dllDirectory = lpPathName != nullptr ? lpPathName : "";
  return TRUE;
}

namespace standin {

std::string CurrentDllDirectory() {
  std::lock_guard<std::mutex> lock(moduleMutex);
  return dllDirectory;
}

namespace testing {

void OverrideModuleFileName(std::optional<std::string> path) {
  std::lock_guard<std::mutex> lock(moduleMutex);
  overriddenPath = std::move(path);
  moduleFailure = ERROR_SUCCESS;
}

void FailModuleFileName(DWORD error) {
  std::lock_guard<std::mutex> lock(moduleMutex);
  moduleFailure = error;
}

std::string DllDirectory() { return CurrentDllDirectory(); }

}  // namespace testing
}  // namespace standin
