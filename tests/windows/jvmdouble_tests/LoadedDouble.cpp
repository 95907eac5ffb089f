/*
 * Loads a double from a given path and resolves its three JNI entry points into typed pointers.
 * Construction yields all three or throws with the library released again. The pointers lead into
 * the library, so they must not be called once the object is gone.
 */
#include "LoadedDouble.h"

#include <stdexcept>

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
    // The destructor does not run for an object whose constructor throws, so the library is
    // released here.
    FreeLibrary(itsModule);
    throw;
  }
}

LoadedDouble::~LoadedDouble() { FreeLibrary(itsModule); }

}  // namespace doubletest
