// The per-user folders a child process sees, and the environment that puts
// it there. The POSIX stand-in derives LocalAppDataLow from HOME, so the
// host profile is a fresh home of its own; on Windows the child shares the
// account of the test.
#ifndef LAUNCHSVC_TESTS_SUPPORT_CHILDPROFILE_H
#define LAUNCHSVC_TESTS_SUPPORT_CHILDPROFILE_H

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class ChildProfile {
 public:
  ChildProfile();
  ~ChildProfile();
  ChildProfile(const ChildProfile&) = delete;
  ChildProfile& operator=(const ChildProfile&) = delete;

  // The LocalAppDataLow known folder as the child will find it.
  const std::filesystem::path& LocalAppDataLow() const { return itsLocalAppDataLow; }

  // The variables to give the child so that it finds the folders above.
  const std::vector<std::pair<std::string, std::string>>& Environment() const {
    return itsEnvironment;
  }

 private:
  std::filesystem::path itsOwnedRoot;
  std::filesystem::path itsLocalAppDataLow;
  std::vector<std::pair<std::string, std::string>> itsEnvironment;
};

}  // namespace testsupport

#endif
