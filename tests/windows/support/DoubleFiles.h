// Where the build leaves the JVM double and the jvm.dlls that are none (no
// entry point, 32-bit), below the folder of the running test program.
#ifndef LAUNCHSVC_TESTS_WINDOWS_SUPPORT_DOUBLEFILES_H
#define LAUNCHSVC_TESTS_WINDOWS_SUPPORT_DOUBLEFILES_H

#include <string>

namespace windowstest {

// The plain double's jvm.dll.
std::string PlainDoublePath();
// The with-runtime double's jvm.dll and the runtime DLL it imports.
std::string DoubleWithRuntimePath();
std::string DoubleRuntimePath();
// Not the double: a jvm.dll without JNI_CreateJavaVM.
std::string WithoutCreatePath();
// Not the double: a 32-bit jvm.dll (PE32, i386).
std::string ThirtyTwoBitPath();

}  // namespace windowstest

#endif
