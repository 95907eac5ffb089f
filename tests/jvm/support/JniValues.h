// Java strings and byte arrays to and from their C++ values.
#ifndef TESTS_JVM_SUPPORT_JNIVALUES_H
#define TESTS_JVM_SUPPORT_JNIVALUES_H

#include <jni.h>

#include <string>

namespace jni_values {

// The UTF-16 code units of a Java string, read with GetStringChars.
std::u16string CharsOf(JNIEnv* theEnv, jstring theString);

// The bytes of a Java byte array.
std::string BytesOf(JNIEnv* theEnv, jbyteArray theArray);

// A new Java byte array holding theBytes; null when the JVM cannot make it.
jbyteArray NewBytes(JNIEnv* theEnv, const std::string& theBytes);

}  // namespace jni_values

#endif
