// What the JVM prints, passed on to stderr and kept so a test can fail when
// the JVM warned during it (-Xcheck:jni reports JNI misuse this way).
#ifndef TESTS_JVM_SUPPORT_JVMOUTPUT_H
#define TESTS_JVM_SUPPORT_JVMOUTPUT_H

#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace jvm_output {

// The JVM's vfprintf hook.
jint JNICALL Print(FILE* stream, const char* format, va_list args);

// Everything printed since the last call, and forgets it.
std::string Take();

// Everything printed since the JVM was created.
std::string Everything();

}  // namespace jvm_output

#endif
