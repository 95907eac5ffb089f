#include "LoadedDouble.h"

#include <stdexcept>

#include "ProcessRunner.h"

namespace doubletest {
namespace {

template <typename Function>
Function Export(HMODULE theModule, const char* theName) {
  FARPROC address = GetProcAddress(theModule, theName);
  if (address == nullptr) throw std::runtime_error(std::string("no export ") + theName);
  return reinterpret_cast<Function>(reinterpret_cast<void*>(address));
}

}  // namespace

LoadedDouble::LoadedDouble(const std::string& thePath) : itsModule(LoadLibraryA(thePath.c_str())) {
  if (itsModule == nullptr) {
    throw std::runtime_error("LoadLibraryA " + thePath + " failed with error " +
                             std::to_string(GetLastError()));
  }
  try {
    createJavaVm = Export<CreateJavaVmFunction>(itsModule, "JNI_CreateJavaVM");
    getCreatedJavaVms = Export<GetCreatedJavaVmsFunction>(itsModule, "JNI_GetCreatedJavaVMs");
    getDefaultInitArgs =
        Export<GetDefaultInitArgsFunction>(itsModule, "JNI_GetDefaultJavaVMInitArgs");
  } catch (...) {
    FreeLibrary(itsModule);
    throw;
  }
}

LoadedDouble::~LoadedDouble() { FreeLibrary(itsModule); }

std::string PlainDoublePath() { return testsupport::PathBesideThisExecutable(JVM_DOUBLE_FILE); }

std::string DoubleWithRuntimePath() {
  return testsupport::PathBesideThisExecutable(JVM_DOUBLE_WITH_RUNTIME_FILE);
}

std::string DoubleRuntimePath() {
  return testsupport::PathBesideThisExecutable(JVM_DOUBLE_RUNTIME_FILE);
}

}  // namespace doubletest
