#include "service/StartUp.h"

#include <shlobj.h>

#include <memory>

namespace {

// The longest path the system can hand out, in characters.
constexpr DWORD kLongestPath = 32768;

struct CoTaskText {
  PWSTR text = nullptr;
  ~CoTaskText() { CoTaskMemFree(text); }
};

// The module path through theRead (GetModuleFileNameA or W), in buffers
// that double until the whole path fits.
template <typename Text, typename Read>
Text ReadModulePath(Read theRead) {
  for (DWORD size = MAX_PATH; size <= kLongestPath; size *= 2) {
    Text path(size, typename Text::value_type{0});
    SetLastError(ERROR_SUCCESS);
    DWORD length = theRead(nullptr, path.data(), size);
    if (length == 0) return {};
    if (length < size && GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
      path.resize(length);
      return path;
    }
  }
  SetLastError(ERROR_FILENAME_EXCED_RANGE);
  return {};
}

}  // namespace

std::string GetExecutablePath() { return ReadModulePath<std::string>(GetModuleFileNameA); }

WideText GetExecutablePathWide() { return ReadModulePath<WideText>(GetModuleFileNameW); }

InstallationBase ReadInstallationBase() {
  InstallationBase base;
  base.executablePath = GetExecutablePath();
  base.executablePathError = GetLastError();
  base.executablePathWide = GetExecutablePathWide();
  return base;
}

bool GetLogRoot(std::string& theRoot) {
  CoTaskText folder;
  if (FAILED(SHGetKnownFolderPath(FOLDERID_LocalAppDataLow, 0, nullptr, &folder.text)) ||
      folder.text == nullptr) {
    return false;
  }
  int size = WideCharToMultiByte(CP_THREAD_ACP, 0, folder.text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return false;
  std::unique_ptr<char[]> bytes(new char[static_cast<std::size_t>(size)]);
  if (WideCharToMultiByte(CP_THREAD_ACP, 0, folder.text, -1, bytes.get(), size, nullptr, nullptr) !=
      size) {
    return false;
  }
  theRoot.assign(bytes.get());
  return true;
}

void CreateLogFolder(const std::string& theOrbentFolder, const std::string& theLogFolder) {
  // An existing folder is no error, so the results are not looked at.
  CreateDirectoryA(theOrbentFolder.c_str(), nullptr);
  CreateDirectoryA(theLogFolder.c_str(), nullptr);
}

void SetJvmDllDirectory(const std::string& theJvmLibraryDirectory) {
  static bool done = false;
  if (done) return;
  done = true;
  SetDllDirectoryA(theJvmLibraryDirectory.c_str());
}
