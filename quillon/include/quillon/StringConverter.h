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

  // A new local reference to a Java string holding theText, a byte string
  // in the Windows code page theCodePage (CP_ACP: the process's ANSI code
  // page), converted to UTF-16. Null for a null text, for bytes that are no
  // text in that code page (nothing is replaced), or when the JVM cannot
  // make the string.
  static jstring codePageToJString(JNIEnv* theEnv, const char* theText, unsigned int theCodePage);
};

#endif
