// The test's own account: the child inherits it and needs no variables.
#include <shlobj.h>
#include <windows.h>

#include <stdexcept>

#include "ChildProfile.h"

namespace testsupport {
namespace {

struct CoTaskText {
  PWSTR text = nullptr;
  ~CoTaskText() { CoTaskMemFree(text); }
};

}  // namespace

ChildProfile::ChildProfile() {
  CoTaskText folder;
  HRESULT result = SHGetKnownFolderPath(FOLDERID_LocalAppDataLow, 0, nullptr, &folder.text);
  if (FAILED(result) || folder.text == nullptr) {
    throw std::runtime_error("SHGetKnownFolderPath(FOLDERID_LocalAppDataLow) failed: " +
                             std::to_string(static_cast<unsigned long>(result)));
  }
  itsLocalAppDataLow = std::filesystem::path(folder.text);
}

ChildProfile::~ChildProfile() = default;

}  // namespace testsupport
