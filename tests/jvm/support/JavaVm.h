// The process's one JVM: created from a list of options, destroyed with its
// owner.
#ifndef TESTS_JVM_SUPPORT_JAVAVM_H
#define TESTS_JVM_SUPPORT_JAVAVM_H

#include <jni.h>

#include <string>
#include <vector>

class JavaVm {
 public:
  // Each option is a JavaVMOption string; unrecognised ones fail creation.
  // A non-null hook receives everything the JVM prints.
  using PrintHook = jint(JNICALL*)(FILE* stream, const char* format, va_list args);
  JavaVm(const std::vector<std::string>& options, PrintHook hook);
  ~JavaVm();

  JavaVm(const JavaVm&) = delete;
  JavaVm& operator=(const JavaVm&) = delete;

  // JNI_OK, or the error JNI_CreateJavaVM returned.
  jint status() const { return itsStatus; }
  // The creating thread's environment; null when creation failed.
  JNIEnv* env() const { return itsEnv; }

 private:
  JavaVM* itsVm = nullptr;
  JNIEnv* itsEnv = nullptr;
  jint itsStatus = JNI_ERR;
};

#endif
