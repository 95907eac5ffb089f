/*
 * Loads a library and turns a failure into an exception that carries the path and the Windows
 * error code.
 */
#include "Exports.h"

namespace lumbrixtest {

HMODULE LoadByPath(const std::string& thePath) {
  HMODULE module = LoadLibraryA(thePath.c_str());
  if (module == nullptr) {
    throw std::runtime_error("LoadLibraryA " + thePath + " failed with error " +
                             std::to_string(GetLastError()));
  }
  return module;
}

}  // namespace lumbrixtest
