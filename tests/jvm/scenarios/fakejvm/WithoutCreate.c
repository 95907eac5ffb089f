/* A libjvm.so without JNI_CreateJavaVM: it loads, but no JVM comes of it.
 * The one export it has is another of the invocation interface's. */
#include <jni.h>

JNIEXPORT jint JNICALL JNI_GetDefaultJavaVMInitArgs(void* args) {
  (void)args;
  return JNI_ERR;
}
