// Byte strings into Java strings.
#ifndef QUILLON_STRINGCONVERTER_H
#define QUILLON_STRINGCONVERTER_H

#include <jni.h>

#include <cstddef>

class StringConverter {
 public:
  // A new local reference to a Java string holding the bytes of theText
  // read as ISO 8859-1, one character per byte. Null for a null text or
  // when the JVM cannot make the string. theFlags is reserved: pass 0.
  static jstring latin1ToJString(JNIEnv* theEnv, const char* theText, unsigned char theFlags);

  // The same for the theCount bytes at theBytes, which need no NUL after
  // them; a NUL byte among them is the character U+0000. theBytes may be
  // null when theCount is 0 (the empty string). Null for null bytes with a
  // count, or when the JVM cannot make the string.
  static jstring latin1BytesToJString(JNIEnv* theEnv, const char* theBytes, std::size_t theCount);

  // A new local reference to a Java string holding theText, a byte string
  // in the Windows code page theCodePage (CP_ACP: the process's ANSI code
  // page), converted to UTF-16. Null for a null text, for bytes that are no
  // text in that code page (nothing is replaced), or when the JVM cannot
  // make the string.
  static jstring codePageToJString(JNIEnv* theEnv, const char* theText, unsigned int theCodePage);
};

#endif
