// Scratch files for tests and the line end that text-mode files store.
#ifndef LAUNCHSVC_TESTS_UNIT_TESTFILES_H
#define LAUNCHSVC_TESTS_UNIT_TESTFILES_H

#include <filesystem>
#include <string>

namespace testfiles {

#ifdef _WIN32
inline constexpr const char* kStoredLineEnd = "\r\n";
#else
inline constexpr const char* kStoredLineEnd = "\n";
#endif

// A fresh directory below the system's temporary folder, removed with the
// object.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return itsPath; }
  std::string File(const std::string& name) const { return (itsPath / name).string(); }

 private:
  std::filesystem::path itsPath;
};

// The whole file as stored, byte for byte; empty when it does not exist.
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace testfiles

#endif
