// jvmdouble_runtime.dll: the one DLL the with-runtime variant of the double
// imports. A test puts it in privatejre\bin, where a real JVM's C runtime
// DLLs are, and not beside jvm.dll in privatejre\bin\server.
#ifndef JVMDOUBLE_RUNTIME_JVMDOUBLERUNTIME_H
#define JVMDOUBLE_RUNTIME_JVMDOUBLERUNTIME_H

#ifdef JVMDOUBLE_RUNTIME_BUILD
#define JVMDOUBLE_RUNTIME_API __declspec(dllexport)
#else
#define JVMDOUBLE_RUNTIME_API __declspec(dllimport)
#endif

extern "C" {

// The full path this DLL was loaded from, in the ANSI code page.
JVMDOUBLE_RUNTIME_API const char* JvmDoubleRuntimePath();
}

#endif
