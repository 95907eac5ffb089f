#include "JvmLibrary.h"

#include <PlatformTraits.h>
#include <windows.h>

#include <string>

#include "InstallationLayout.h"
#include "StartUp.h"

namespace {

// A JVM library that the DLL directory alone cannot load usually misses the
// runtime libraries its installation keeps one folder up (next to the
// launcher). Loading it by its full path with that folder as the DLL
// directory lets the system find them; the start-up directory is restored.
HMODULE LoadFromPrivateRuntime() {
  std::string executable = GetExecutablePath();
  if (executable.empty()) return nullptr;
  const platform::PathStyle& style = platform::kNativePathStyle;
  std::string serverFolder = DeriveInstallationPaths(executable, style).jvmLibraryDirectory;
  std::string::size_type cut = serverFolder.rfind(style.separator);
  if (cut == std::string::npos) return nullptr;
  std::string runtimeFolder = serverFolder.substr(0, cut);
  std::string library = serverFolder + style.separator + platform::kJvmLibraryName;

  SetDllDirectoryA(runtimeFolder.c_str());
  HMODULE module = LoadLibraryExA(library.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  DWORD error = GetLastError();
  SetDllDirectoryA(serverFolder.c_str());
  SetLastError(error);
  return module;
}

}  // namespace

CreateJavaVmFunction BindCreateJavaVm() {
  HMODULE module = LoadLibraryA(platform::kJvmLibraryName);
  if (module == nullptr && GetLastError() == ERROR_MOD_NOT_FOUND) module = LoadFromPrivateRuntime();
  if (module == nullptr) return nullptr;
  FARPROC entry = GetProcAddress(module, "JNI_CreateJavaVM");
  return reinterpret_cast<CreateJavaVmFunction>(reinterpret_cast<void*>(entry));
}
