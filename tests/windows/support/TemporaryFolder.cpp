/*
 * Makes a uniquely named folder in the constructor and deletes it in the destructor.
 */
#include "TemporaryFolder.h"

#include <windows.h>

#include <atomic>
#include <stdexcept>
#include <system_error>

namespace windowstest {

namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder(const fs::path& theStem) {
  // Shared by all objects of the process, so two with the same stem get different numbers: "a b"
  // in process 812 gives "a b-812-0", then "a b-812-1".
  static std::atomic<int> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = fs::temp_directory_path() /
                         (theStem.wstring() + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                          std::to_wstring(counter++));
    // False means the folder exists already, perhaps left by an earlier process with the same id;
    // the next number is tried.
    if (fs::create_directory(candidate)) {
      itsPath = candidate;
      return;
    }
  }
  throw std::runtime_error("no fresh temporary folder for " + AnsiPath(theStem));
}

TemporaryFolder::~TemporaryFolder() {
  // Takes the overload that reports errors instead of throwing, as a destructor must not throw.
  std::error_code ignored;
  fs::remove_all(itsPath, ignored);
}

std::string AnsiPath(const fs::path& thePath) {
  const std::wstring& wide = thePath.native();
  int size = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0,
                                 nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), text.data(), size,
                      nullptr, nullptr);
  return text;
}

}  // namespace windowstest
