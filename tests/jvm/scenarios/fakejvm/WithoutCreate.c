/* A JVM library without JNI_CreateJavaVM: it loads, but no JVM comes of it.
 * The one export it has is another of the invocation interface's. Built as
 * libjvm.so for the host (tests/jvm) and as jvm.dll for Windows
 * (tests/windows). */
#include <jni.h>

JNIEXPORT jint JNICALL JNI_GetDefaultJavaVMInitArgs(void* args) {
  (void)args;
  return JNI_ERR;
}
