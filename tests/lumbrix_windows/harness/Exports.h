// A function a loaded module exports, by name, in the type the caller
// gives it.
#ifndef LUMBRIX_TESTS_HARNESS_EXPORTS_H
#define LUMBRIX_TESTS_HARNESS_EXPORTS_H

#include <windows.h>

#include <stdexcept>
#include <string>

namespace lumbrixtest {

// Throws std::runtime_error naming theModuleName when there is no export.
template <typename Function>
Function Export(HMODULE theModule, const char* theName, const std::string& theModuleName) {
  FARPROC address = GetProcAddress(theModule, theName);
  if (address == nullptr) throw std::runtime_error(theModuleName + " exports no " + theName);
  return reinterpret_cast<Function>(reinterpret_cast<void*>(address));
}

// Loads a library by its full path; throws std::runtime_error on failure.
HMODULE LoadByPath(const std::string& thePath);

}  // namespace lumbrixtest

#endif
