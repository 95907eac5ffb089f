// The JavaVM function table: DestroyJavaVM, AttachCurrentThread,
// DetachCurrentThread and GetEnv; AttachCurrentThreadAsDaemon is a stub.
#ifndef JNIDOUBLE_INVOKEINTERFACE_H
#define JNIDOUBLE_INVOKEINTERFACE_H

#include <jni.h>

namespace jnidouble {

const JNIInvokeInterface_& InvokeTable();

// The JNI versions a Java 8 runtime creates and attaches with (GetEnv
// takes JNI_VERSION_1_1 too).
bool IsSupportedVersion(jint theVersion);

}  // namespace jnidouble

#endif
