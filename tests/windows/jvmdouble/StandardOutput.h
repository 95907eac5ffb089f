// The double's standard output and error, as a JVM has them: the Win32
// standard output handle is taken when the VM is created (a JVM binds
// System.out to it then), and the C runtime's stderr is the process's.
#ifndef JVMDOUBLE_STANDARDOUTPUT_H
#define JVMDOUBLE_STANDARDOUTPUT_H

namespace jvmdouble {

// Called by JNI_CreateJavaVM: keeps GetStdHandle(STD_OUTPUT_HANDLE).
void BindStandardOutput();

// The scenario prints-to-standard-output: one line through the kept handle
// with WriteFile, one through the C runtime's stderr; both noted in the
// record.
void PrintToStandardOutput();

}  // namespace jvmdouble

#endif
