#include "service/StartUp.h"

#include <shlobj.h>

#include <memory>

namespace {

// Frees the shell's string on each way out of GetLogRoot; CoTaskMemFree accepts null, so a failed
// query needs no special case.
struct CoTaskText {
  PWSTR text = nullptr;
  ~CoTaskText() { CoTaskMemFree(text); }
};

}  // namespace

bool GetLogRoot(std::string& theRoot) {
  CoTaskText folder;
  if (FAILED(SHGetKnownFolderPath(FOLDERID_LocalAppDataLow, 0, nullptr, &folder.text)) ||
      folder.text == nullptr) {
    return false;
  }
  // The length -1 makes both calls count the terminating null, so the buffer needs no extra byte
  // and the text can be assigned as a C string.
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
  // Set before the call, so a later call does nothing even if this one fails or names another
  // directory.
  done = true;
  SetDllDirectoryA(theJvmLibraryDirectory.c_str());
}
