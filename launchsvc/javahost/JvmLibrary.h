// The JVM library, bound at the first creation of a virtual machine.
#ifndef LAUNCHSVC_JAVAHOST_JVMLIBRARY_H
#define LAUNCHSVC_JAVAHOST_JVMLIBRARY_H

#include <jni.h>

using CreateJavaVmFunction = jint(JNICALL*)(JavaVM**, void**, void*);

// Loads the JVM library by name (the DLL directory set at start-up is
// searched) and finds JNI_CreateJavaVM; null when either fails.
CreateJavaVmFunction BindCreateJavaVm();

#endif
