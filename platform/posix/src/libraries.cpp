// LoadLibraryA, LoadLibraryExA, GetProcAddress and FreeLibrary over dlopen.
//
// A name without a slash is looked for in the DLL directory, then by the
// system's own search. The first file found is the one loaded: when it
// cannot be loaded the call fails rather than looking on. A name with a
// slash is opened as given.
//
// A failed load sets the code the system gives for its cause: 126
// (ERROR_MOD_NOT_FOUND) when the library or one it needs is not found, 127
// (ERROR_PROC_NOT_FOUND) when a symbol it imports is defined by none, 193
// (ERROR_BAD_EXE_FORMAT) for any other failure of the file. dlerror's text
// is what FormatMessageA then gives for that code.
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "standin_state.h"

namespace {

// What LoadLibrary returned and FreeLibrary has not yet released, so that a
// stray module handle fails instead of reaching dlsym or dlclose.
struct LoadedModules {
  std::mutex mutex;
  std::map<void*, std::size_t> references;
};

LoadedModules& Modules() {
  static LoadedModules* modules = new LoadedModules;
  return *modules;
}

bool IsLoaded(HMODULE module) {
  LoadedModules& modules = Modules();
  std::lock_guard<std::mutex> lock(modules.mutex);
  return modules.references.count(module) != 0;
}

// The code of a failed dlopen, told from the loader's text: it reports a
// file it cannot find, the library's own or a needed one, as "<name>: cannot
// open shared object file: No such file or directory", and a symbol no
// library defines as "...: undefined symbol: <name>".
DWORD LoadFailureCode(const std::string& text) {
  if (text.find("cannot open shared object file: No such file or directory") != std::string::npos) {
    return ERROR_MOD_NOT_FOUND;
  }
  if (text.find("undefined symbol") != std::string::npos) return ERROR_PROC_NOT_FOUND;
  return ERROR_BAD_EXE_FORMAT;
}

HMODULE Open(const std::string& file) {
  // A name with a slash that is no file (or a folder) is no module: the
  // system does not find it.
  struct stat status;
  if (file.find('/') != std::string::npos &&
      (stat(file.c_str(), &status) != 0 || S_ISDIR(status.st_mode))) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // Everything resolved now, nothing lent to libraries loaded later: a
  // module's symbols are reached through its handle, as on the system.
  void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* failure = dlerror();
    std::string text = failure != nullptr ? failure : "";
    standin::SetLastErrorWithText(LoadFailureCode(text), text);
    return nullptr;
  }
  LoadedModules& modules = Modules();
  std::lock_guard<std::mutex> lock(modules.mutex);
  ++modules.references[library];
  return static_cast<HMODULE>(library);
}

bool Exists(const std::string& file) {
  struct stat status;
  return stat(file.c_str(), &status) == 0;
}

std::string InFolder(const std::string& folder, const char* name) { return folder + "/" + name; }

HMODULE Search(const char* name) {
  std::string dllDirectory = standin::CurrentDllDirectory();
  if (!dllDirectory.empty() && Exists(InFolder(dllDirectory, name))) {
    return Open(InFolder(dllDirectory, name));
  }
  return Open(name);
}

// Whether the symbol at address is defined by the module itself, not by one
// of the libraries it depends on.
bool DefinedIn(void* library, void* address) {
  link_map* moduleMap = nullptr;
  if (dlinfo(library, RTLD_DI_LINKMAP, &moduleMap) != 0) return false;
  Dl_info info;
  void* definingMap = nullptr;
  if (dladdr1(address, &info, &definingMap, RTLD_DL_LINKMAP) == 0) return false;
  return definingMap == moduleMap;
}

}  // namespace

extern "C" HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName) {
  if (lpLibFileName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (*lpLibFileName == '\0') {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  if (std::strchr(lpLibFileName, '/') != nullptr) return Open(lpLibFileName);
  return Search(lpLibFileName);
}

// LOAD_WITH_ALTERED_SEARCH_PATH and the LOAD_LIBRARY_SEARCH_ flags change
// where the system looks for the library's own dependencies; here each
// library finds those through its run path, so the flags leave nothing else
// to do. As on the system, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR takes a full
// path only.
extern "C" HMODULE WINAPI LoadLibraryExA(LPCSTR lpLibFileName, HANDLE hFile, DWORD dwFlags) {
  constexpr DWORD kSearchDirs = LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS;
  bool supported =
      dwFlags == 0 || dwFlags == LOAD_WITH_ALTERED_SEARCH_PATH || dwFlags == kSearchDirs;
  if (hFile != nullptr || !supported) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (dwFlags == kSearchDirs && (lpLibFileName == nullptr || lpLibFileName[0] != '/')) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return LoadLibraryA(lpLibFileName);
}

extern "C" FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  if (!IsLoaded(hModule)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // A name whose pointer fits in 16 bits is an export ordinal; shared
  // objects have none.
  if (reinterpret_cast<std::uintptr_t>(lpProcName) <= 0xFFFF) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  void* address = dlsym(hModule, lpProcName);
  if (address == nullptr || !DefinedIn(hModule, address)) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(address);
}

extern "C" BOOL WINAPI FreeLibrary(HMODULE hLibModule) {
  {
    LoadedModules& modules = Modules();
    std::lock_guard<std::mutex> lock(modules.mutex);
    auto found = modules.references.find(hLibModule);
    if (found == modules.references.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    if (--found->second == 0) modules.references.erase(found);
  }
  dlclose(hLibModule);
  return TRUE;
}
