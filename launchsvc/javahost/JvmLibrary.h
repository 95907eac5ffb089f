// The JVM library, bound at the first creation of a virtual machine.
#ifndef LAUNCHSVC_JAVAHOST_JVMLIBRARY_H
#define LAUNCHSVC_JAVAHOST_JVMLIBRARY_H

#include <jni.h>

#include <string>

using CreateJavaVmFunction = jint(JNICALL*)(JavaVM**, void**, void*);

struct JvmBinding {
  CreateJavaVmFunction create = nullptr;
  // The full path of the library looked at; empty when there is no
  // directory to look in.
  std::string library;
  // Why no JNI_CreateJavaVM came of it, one sentence naming the library,
  // for an ERROR line; empty when create is bound.
  std::string fault;
};

// Loads the JVM library of the installation's private runtime by its full
// path in theLibraryDirectory (InstallationPaths::jvmLibraryDirectory) and
// finds JNI_CreateJavaVM. Before the load the file's headers are read
// (CheckLibraryImage): a file that is missing, no library of the platform's
// format, a 32-bit one, one for another processor, one cut short or an
// executable is not loaded. No other JVM library on the machine is ever
// tried.
JvmBinding BindCreateJavaVm(const char* theLibraryDirectory);

#endif
