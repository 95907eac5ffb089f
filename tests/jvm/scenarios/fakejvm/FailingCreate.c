/* A libjvm.so whose JNI_CreateJavaVM refuses, as a JVM does that cannot
 * start: JNI_ERR and no JVM. */
#include <jni.h>

JNIEXPORT jint JNICALL JNI_CreateJavaVM(JavaVM** vm, void** env, void* args) {
  (void)args;
  *vm = NULL;
  *env = NULL;
  return JNI_ERR;
}
