// The JVM library, bound at the first creation of a virtual machine.
#ifndef LAUNCHSVC_JAVAHOST_JVMLIBRARY_H
#define LAUNCHSVC_JAVAHOST_JVMLIBRARY_H

#include <jni.h>

using CreateJavaVmFunction = jint(JNICALL*)(JavaVM**, void**, void*);

// Loads the JVM library of the installation's private runtime by its full
// path in theLibraryDirectory (InstallationPaths::jvmLibraryDirectory) and
// finds JNI_CreateJavaVM; null when either fails or there is no directory.
// No other JVM library on the machine is ever tried.
CreateJavaVmFunction BindCreateJavaVm(const char* theLibraryDirectory);

#endif
