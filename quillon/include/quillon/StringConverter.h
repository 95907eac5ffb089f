// Byte strings into Java strings.
#ifndef QUILLON_STRINGCONVERTER_H
#define QUILLON_STRINGCONVERTER_H

#include <jni.h>

class StringConverter {
 public:
  // A new local reference to a Java string holding the bytes of theText
  // read as ISO 8859-1, one character per byte. Null for a null text or
  // when the JVM cannot make the string. theFlags is reserved: pass 0.
  static jstring latin1ToJString(JNIEnv* theEnv, const char* theText, unsigned char theFlags);
};

#endif
