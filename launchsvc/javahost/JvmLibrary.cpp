#include "javahost/JvmLibrary.h"

#include <PlatformTraits.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "javahost/LibraryFile.h"
#include "javahost/LibraryImage.h"
#include "log/ErrorText.h"

namespace {

// The library itself is looked for nowhere but at its full path; its own
// imports in the folder it lies in, the application's folder, the DLL
// directory and the system folder, never in the current directory or on
// PATH.
constexpr DWORD kLoadFlags = LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS;

std::string SystemText(DWORD theCode) {
  char text[512];
  GetErrorText(theCode, text, sizeof text);
  return *text != '\0' ? std::string(text) : "system error " + std::to_string(theCode);
}

std::string Named(const std::string& theLibrary) { return "The JVM library " + theLibrary; }

// Why the file at theLibrary cannot be the JVM library, judged from its
// header without loading it; empty when it may be.
std::string FaultOfFile(const std::string& theLibrary) {
  LibraryFile file(theLibrary);
  if (!file.IsOpen()) {
    DWORD error = file.OpenError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      return Named(theLibrary) +
             " does not exist: the installation's private Java runtime is missing or "
             "incomplete.";
    }
    return Named(theLibrary) + " cannot be read: " + SystemText(error);
  }
  const platform::LibraryImageStyle& style = platform::kNativeLibraryImage;
  ImageCheck check = CheckLibraryImage(style.format, file);
  switch (check.verdict) {
    case ImageVerdict::kUsable: return {};
    case ImageVerdict::kNotALibrary: return Named(theLibrary) + " is not " + style.name + ".";
    case ImageVerdict::k32Bit:
      return Named(theLibrary) + " is a 32-bit library: a 64-bit Java runtime is needed.";
    case ImageVerdict::kOtherProcessor: {
      char machine[8];
      std::snprintf(machine, sizeof machine, "%04X", static_cast<unsigned>(check.machine));
      return Named(theLibrary) + " is built for another processor (machine 0x" + machine +
             "): a 64-bit Java runtime for x64 is needed.";
    }
  }
  return {};
}

// Loads the private runtime's JVM library by its full path. A JVM library
// imports runtime libraries that its installation keeps one folder up (next
// to the launcher), so that folder is the DLL directory for the length of
// the load; the start-up DLL directory is restored.
HMODULE LoadFromPrivateRuntime(const std::string& theServerFolder,
                               const std::string& theRuntimeFolder, const std::string& theLibrary) {
  SetDllDirectoryA(theRuntimeFolder.c_str());
  HMODULE module = LoadLibraryExA(theLibrary.c_str(), nullptr, kLoadFlags);
  DWORD error = GetLastError();
  SetDllDirectoryA(theServerFolder.c_str());
  SetLastError(error);
  return module;
}

}  // namespace

JvmBinding BindCreateJavaVm(const char* theLibraryDirectory) {
  JvmBinding binding;
  const platform::PathStyle& style = platform::kNativePathStyle;
  const std::string serverFolder = theLibraryDirectory != nullptr ? theLibraryDirectory : "";
  std::string::size_type cut = serverFolder.rfind(style.separator);
  if (cut == std::string::npos) {
    binding.fault = "No JVM library is looked for: the folder of the private Java runtime (\"" +
                    serverFolder + "\") is unknown.";
    return binding;
  }
  const std::string runtimeFolder = serverFolder.substr(0, cut);
  binding.library = serverFolder + style.separator + platform::kJvmLibraryName;

  binding.fault = FaultOfFile(binding.library);
  if (!binding.fault.empty()) return binding;

  HMODULE module = LoadFromPrivateRuntime(serverFolder, runtimeFolder, binding.library);
  if (module == nullptr) {
    DWORD error = GetLastError();
    // The file itself is there and of the right kind, so a module not
    // found is one of those it imports.
    binding.fault = error == ERROR_MOD_NOT_FOUND
                        ? Named(binding.library) +
                              " cannot be loaded: a library it depends on is missing (error 126). "
                              "Its Java runtime is incomplete."
                        : Named(binding.library) + " cannot be loaded: " + SystemText(error);
    return binding;
  }
  FARPROC entry = GetProcAddress(module, "JNI_CreateJavaVM");
  // A library without the entry point stays loaded, as every JVM library
  // does: the start fails from here and the process ends soon after.
  if (entry == nullptr) {
    binding.fault = Named(binding.library) +
                    " has no JNI_CreateJavaVM function: it is not the JVM of a Java runtime.";
    return binding;
  }
  binding.create = reinterpret_cast<CreateJavaVmFunction>(reinterpret_cast<void*>(entry));
  return binding;
}
