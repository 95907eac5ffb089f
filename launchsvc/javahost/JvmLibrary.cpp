#include "javahost/JvmLibrary.h"

#include <PlatformTraits.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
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

// Room for a system text that names a long path, as a failed load's may.
constexpr int kLongestSystemText = 8192;

std::string SystemText(DWORD theCode) {
  std::string text(kLongestSystemText, '\0');
  GetErrorText(theCode, text.data(), kLongestSystemText);
  text.resize(std::strlen(text.c_str()));
  return !text.empty() ? text : "system error " + std::to_string(theCode);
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
  ImageCheck check = CheckLibraryImage(style, file);
  switch (check.verdict) {
    case ImageVerdict::kUsable: return {};
    case ImageVerdict::kNotALibrary: return Named(theLibrary) + " is not " + style.name + ".";
    case ImageVerdict::k32Bit:
      return Named(theLibrary) + " is a 32-bit library: a 64-bit Java runtime is needed.";
    case ImageVerdict::kOtherProcessor: {
      char machine[8];
      std::snprintf(machine, sizeof machine, "%04X", static_cast<unsigned>(check.machine));
      return Named(theLibrary) + " is built for another processor (machine 0x" + machine +
             "): a 64-bit Java runtime for " + style.processor + " is needed.";
    }
    case ImageVerdict::kCutShort:
      return Named(theLibrary) + " is cut short: its headers say it holds " +
             std::to_string(check.needed) + " bytes, the file holds " + std::to_string(check.size) +
             ". Its Java runtime is incomplete.";
    case ImageVerdict::kExecutable:
      return Named(theLibrary) + " is an executable, not " + style.name + ".";
  }
  return {};
}

// The DLL directory SetDllDirectoryA last set; empty when none is set.
std::string CurrentDllDirectory() {
  std::string directory(MAX_PATH, '\0');
  for (;;) {
    // The length copied, or the room needed (with its NUL) when it does not fit.
    DWORD length = GetDllDirectoryA(static_cast<DWORD>(directory.size()), directory.data());
    if (length < directory.size()) {
      directory.resize(length);
      return directory;
    }
    directory.assign(length > directory.size() ? length : 2 * directory.size(), '\0');
  }
}

// Loads the private runtime's JVM library by its full path. A JVM library
// imports runtime libraries that its installation keeps one folder up (next
// to the launcher), so that folder is the DLL directory for the length of
// the load; then the DLL directory start-up set (or none, when it set none)
// is set again.
HMODULE LoadFromPrivateRuntime(const std::string& theRuntimeFolder, const std::string& theLibrary) {
  const std::string before = CurrentDllDirectory();
  SetDllDirectoryA(theRuntimeFolder.c_str());
  HMODULE module = LoadLibraryExA(theLibrary.c_str(), nullptr, kLoadFlags);
  DWORD error = GetLastError();
  SetDllDirectoryA(before.empty() ? nullptr : before.c_str());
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

  HMODULE module = LoadFromPrivateRuntime(runtimeFolder, binding.library);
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
