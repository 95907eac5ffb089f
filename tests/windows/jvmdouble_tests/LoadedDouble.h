// The JVM double loaded into the test process, and unloaded again when the
// object goes, so the next test finds a double without a VM.
#ifndef LAUNCHSVC_TESTS_WINDOWS_JVMDOUBLE_TESTS_LOADEDDOUBLE_H
#define LAUNCHSVC_TESTS_WINDOWS_JVMDOUBLE_TESTS_LOADEDDOUBLE_H

#include <windows.h>

#include <jni.h>

#include <string>

#include "DoubleFiles.h"

namespace doubletest {

using windowstest::DoubleRuntimePath;
using windowstest::DoubleWithRuntimePath;
using windowstest::PlainDoublePath;

using CreateJavaVmFunction = jint(JNICALL*)(JavaVM**, void**, void*);
using GetCreatedJavaVmsFunction = jint(JNICALL*)(JavaVM**, jsize, jsize*);
using GetDefaultInitArgsFunction = jint(JNICALL*)(void*);

class LoadedDouble {
 public:
  // Throws std::runtime_error when the library or an export is missing.
  explicit LoadedDouble(const std::string& thePath);
  ~LoadedDouble();
  LoadedDouble(const LoadedDouble&) = delete;
  LoadedDouble& operator=(const LoadedDouble&) = delete;

  HMODULE Module() const { return itsModule; }

  CreateJavaVmFunction createJavaVm = nullptr;
  GetCreatedJavaVmsFunction getCreatedJavaVms = nullptr;
  GetDefaultInitArgsFunction getDefaultInitArgs = nullptr;

 private:
  HMODULE itsModule;
};

}  // namespace doubletest

#endif
