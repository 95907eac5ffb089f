// A fresh temporary home for the child, removed with the profile. The
// stand-in's LocalAppDataLow is $HOME/.local/share/LocalLow.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "ChildProfile.h"

namespace testsupport {

ChildProfile::ChildProfile() {
  std::string pattern = (std::filesystem::temp_directory_path() / "launchsvc-home-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp " + pattern + ": " + std::strerror(errno));
  }
  itsOwnedRoot = pattern;
  itsLocalAppDataLow = itsOwnedRoot / ".local" / "share" / "LocalLow";
  itsEnvironment = {{"HOME", itsOwnedRoot.string()}};
}

ChildProfile::~ChildProfile() {
  std::error_code ignored;
  std::filesystem::remove_all(itsOwnedRoot, ignored);
}

}  // namespace testsupport
