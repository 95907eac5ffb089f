/* A JVM library that imports a function no library defines: a load that
 * binds every symbol at once fails, and the loader names the symbol. */
#include <jni.h>

extern jint launchsvc_fake_jvm_missing_function(void);

JNIEXPORT jint JNICALL JNI_CreateJavaVM(JavaVM** vm, void** env, void* args) {
  (void)vm;
  (void)env;
  (void)args;
  return launchsvc_fake_jvm_missing_function();
}
