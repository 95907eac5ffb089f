/*
 * Wraps the test double's exported functions in one object for the whole process. Creation loads
 * the library and looks up every function, so an object that exists has all its pointers set and
 * the methods call them directly.
 */
#include "JawtDoubleLibrary.h"

#include "Exports.h"
#include "ProcessRunner.h"

namespace lumbrixtest {

JawtDoubleLibrary& JawtDoubleLibrary::The() {
  // Never deleted, so the module handle and the pointers stay usable until the process ends; a
  // constructor that throws is tried again on the next call.
  static JawtDoubleLibrary* library = new JawtDoubleLibrary;
  return *library;
}

JawtDoubleLibrary::JawtDoubleLibrary()
    : itsModule(LoadByPath(testsupport::PathBesideThisExecutable(JAWT_DOUBLE_FILE))) {
  // Only names the library in the error for a missing export.
  const std::string name = "the jawt double";
  itsBind = Export<JawtDoubleBindFunction>(itsModule, JAWT_DOUBLE_BIND, name);
  itsUnbind = Export<JawtDoubleUnbindFunction>(itsModule, JAWT_DOUBLE_UNBIND, name);
  itsRefuseAwt = Export<JawtDoubleRefuseAwtFunction>(itsModule, JAWT_DOUBLE_REFUSE_AWT, name);
  itsReset = Export<JawtDoubleResetFunction>(itsModule, JAWT_DOUBLE_RESET, name);
  itsGetCounts = Export<JawtDoubleGetCountsFunction>(itsModule, JAWT_DOUBLE_GET_COUNTS, name);
  itsFirstMisuse = Export<JawtDoubleFirstMisuseFunction>(itsModule, JAWT_DOUBLE_FIRST_MISUSE, name);
}

void JawtDoubleLibrary::Bind(jobject theComponent, HWND theWindow, jint theLockResult,
                             bool theInfoMissing) const {
  JawtDoubleBinding binding{theWindow, theLockResult,
                            static_cast<jboolean>(theInfoMissing ? JNI_TRUE : JNI_FALSE)};
  itsBind(theComponent, &binding);
}

JawtDoubleCounts JawtDoubleLibrary::Counts() const {
  JawtDoubleCounts counts{};
  itsGetCounts(&counts);
  return counts;
}

std::string JawtDoubleLibrary::FirstMisuse() const {
  char text[512];
  itsFirstMisuse(text, sizeof text);
  return text;
}

}  // namespace lumbrixtest
