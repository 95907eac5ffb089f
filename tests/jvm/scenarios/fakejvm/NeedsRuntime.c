/* A JVM library that needs a runtime library of its own (Runtime.c), as a
 * real one does; laid out without it, it cannot be loaded. Built without a
 * run path, so nothing but the folder it is loaded from could hold it. */
#include <jni.h>

int fake_jvm_runtime_answer(void);

JNIEXPORT jint JNICALL JNI_CreateJavaVM(JavaVM** vm, void** env, void* args) {
  (void)args;
  *vm = NULL;
  *env = NULL;
  return fake_jvm_runtime_answer();
}
