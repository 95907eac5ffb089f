// The jawt.dll test double loaded into the test process by its full path,
// so that a library importing jawt.dll binds to it, and its test interface
// (JawtDouble.h) bound for the tests.
#ifndef LUMBRIX_TESTS_HARNESS_JAWTDOUBLELIBRARY_H
#define LUMBRIX_TESTS_HARNESS_JAWTDOUBLELIBRARY_H

#include <windows.h>

#include <jni.h>

#include <string>

#include "JawtDouble.h"

namespace lumbrixtest {

class JawtDoubleLibrary {
 public:
  // Loaded once per process; throws std::runtime_error when the double or
  // one of its exports is missing.
  static JawtDoubleLibrary& The();

  void Bind(jobject theComponent, HWND theWindow, jint theLockResult = 0,
            bool theInfoMissing = false) const;
  void Unbind(jobject theComponent) const { itsUnbind(theComponent); }
  void RefuseAwt(bool theRefuse) const { itsRefuseAwt(theRefuse ? JNI_TRUE : JNI_FALSE); }
  void Reset() const { itsReset(); }
  JawtDoubleCounts Counts() const;
  std::string FirstMisuse() const;

 private:
  JawtDoubleLibrary();

  HMODULE itsModule = nullptr;
  JawtDoubleBindFunction itsBind = nullptr;
  JawtDoubleUnbindFunction itsUnbind = nullptr;
  JawtDoubleRefuseAwtFunction itsRefuseAwt = nullptr;
  JawtDoubleResetFunction itsReset = nullptr;
  JawtDoubleGetCountsFunction itsGetCounts = nullptr;
  JawtDoubleFirstMisuseFunction itsFirstMisuse = nullptr;
};

}  // namespace lumbrixtest

#endif
