#include "javahost/ExecutablePath.h"

namespace {

// The longest path the system can hand out, in characters.
constexpr DWORD kLongestPath = 32768;

}  // namespace

std::string GetExecutablePath() {
  for (DWORD size = MAX_PATH; size <= kLongestPath; size *= 2) {
    std::string path(size, '\0');
    SetLastError(ERROR_SUCCESS);
    DWORD length = GetModuleFileNameA(nullptr, path.data(), size);
    if (length == 0) return {};
    if (length < size && GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
      path.resize(length);
      return path;
    }
  }
  SetLastError(ERROR_FILENAME_EXCED_RANGE);
  return {};
}
