// The JVM library, bound at the first creation of a virtual machine.
#ifndef LAUNCHSVC_JAVAHOST_JVMLIBRARY_H
#define LAUNCHSVC_JAVAHOST_JVMLIBRARY_H

#include <jni.h>

using CreateJavaVmFunction = jint(JNICALL*)(JavaVM**, void**, void*);

// Loads the JVM library of the installation's private runtime by its full
// path, derived from the executable's, and finds JNI_CreateJavaVM; null when
// either fails. No other JVM library on the machine is ever tried.
CreateJavaVmFunction BindCreateJavaVm();

#endif
