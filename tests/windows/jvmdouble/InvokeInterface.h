// The JavaVM function table: DestroyJavaVM, AttachCurrentThread,
// DetachCurrentThread and GetEnv; AttachCurrentThreadAsDaemon is a stub.
#ifndef JVMDOUBLE_INVOKEINTERFACE_H
#define JVMDOUBLE_INVOKEINTERFACE_H

#include <jni.h>

namespace jvmdouble {

const JNIInvokeInterface_& InvokeTable();

// The JNI versions a Java 8 runtime creates and attaches with (GetEnv
// takes JNI_VERSION_1_1 too).
bool IsSupportedVersion(jint theVersion);

}  // namespace jvmdouble

#endif
