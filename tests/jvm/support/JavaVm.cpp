/*
 * Builds the JNI option array and starts the JVM on the calling thread.
 */
#include "JavaVm.h"

#include <cstdarg>
#include <cstdio>

JavaVm::JavaVm(const std::vector<std::string>& options, PrintHook hook) {
  std::vector<JavaVMOption> vmOptions;
  for (const std::string& option : options) {
    // The array borrows the strings' characters, so options must outlive the JNI_CreateJavaVM
    // call.
    vmOptions.push_back({const_cast<char*>(option.c_str()), nullptr});
  }
  if (hook != nullptr) {
    vmOptions.push_back({const_cast<char*>("vfprintf"), reinterpret_cast<void*>(hook)});
  }
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = static_cast<jint>(vmOptions.size());
  args.options = vmOptions.data();
  args.ignoreUnrecognized = JNI_FALSE;
  itsStatus = JNI_CreateJavaVM(&itsVm, reinterpret_cast<void**>(&itsEnv), &args);
  if (itsStatus != JNI_OK) {
    // A null itsVm tells the destructor that there is no JVM to destroy.
    itsVm = nullptr;
    itsEnv = nullptr;
  }
}

JavaVm::~JavaVm() {
  if (itsVm != nullptr) itsVm->DestroyJavaVM();
}
