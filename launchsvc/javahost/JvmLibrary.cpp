#include "javahost/JvmLibrary.h"

#include <PlatformTraits.h>
#include <windows.h>

#include <string>

namespace {

// The library itself is looked for nowhere but at its full path; its own
// imports in the folder it lies in, the application's folder, the DLL
// directory and the system folder, never in the current directory or on
// PATH.
constexpr DWORD kLoadFlags = LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS;

// Loads the private runtime's JVM library by its full path. A JVM library
// imports runtime libraries that its installation keeps one folder up (next
// to the launcher), so that folder is the DLL directory for the length of
// the load; the start-up DLL directory is restored.
HMODULE LoadFromPrivateRuntime(const char* theLibraryDirectory) {
  if (theLibraryDirectory == nullptr || *theLibraryDirectory == '\0') return nullptr;
  const platform::PathStyle& style = platform::kNativePathStyle;
  std::string serverFolder = theLibraryDirectory;
  std::string::size_type cut = serverFolder.rfind(style.separator);
  if (cut == std::string::npos) return nullptr;
  std::string runtimeFolder = serverFolder.substr(0, cut);
  std::string library = serverFolder + style.separator + platform::kJvmLibraryName;

  SetDllDirectoryA(runtimeFolder.c_str());
  HMODULE module = LoadLibraryExA(library.c_str(), nullptr, kLoadFlags);
  DWORD error = GetLastError();
  SetDllDirectoryA(serverFolder.c_str());
  SetLastError(error);
  return module;
}

}  // namespace

CreateJavaVmFunction BindCreateJavaVm(const char* theLibraryDirectory) {
  HMODULE module = LoadFromPrivateRuntime(theLibraryDirectory);
  if (module == nullptr) return nullptr;
  FARPROC entry = GetProcAddress(module, "JNI_CreateJavaVM");
  return reinterpret_cast<CreateJavaVmFunction>(reinterpret_cast<void*>(entry));
}
