// A fresh folder below the system's temporary folder, removed with all its
// contents when the object goes.
#ifndef LAUNCHSVC_TESTS_WINDOWS_SUPPORT_TEMPORARYFOLDER_H
#define LAUNCHSVC_TESTS_WINDOWS_SUPPORT_TEMPORARYFOLDER_H

#include <filesystem>
#include <string>

namespace windowstest {

class TemporaryFolder {
 public:
  // Named "<stem>-<process id>-<number>"; the stem may hold blanks and any
  // character of Unicode (give it as a path so, not as ANSI text).
  explicit TemporaryFolder(const std::filesystem::path& theStem);
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& Path() const { return itsPath; }

 private:
  std::filesystem::path itsPath;
};

// A path as the ANSI functions of Windows take it.
std::string AnsiPath(const std::filesystem::path& thePath);

}  // namespace windowstest

#endif
