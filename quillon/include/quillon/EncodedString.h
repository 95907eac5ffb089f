// A Java string converted to a NUL-terminated byte string in a code page.
#ifndef QUILLON_ENCODEDSTRING_H
#define QUILLON_ENCODEDSTRING_H

#include <jni.h>

#include <cstddef>

// Holds the characters of a Java string converted from UTF-16 into the
// given Windows code page. itsBytes is null when there is nothing to convert
// (a null string, or a conversion the system refused); an empty Java string
// gives an empty byte string. itsLength counts the bytes before the final
// NUL, so a string holding U+0000 can be read whole.
class EncodedString {
 public:
  EncodedString(JNIEnv* theEnv, jstring theString, unsigned int theCodePage);
  ~EncodedString();

  EncodedString(const EncodedString&) = delete;
  EncodedString& operator=(const EncodedString&) = delete;

  char* itsBytes = nullptr;
  std::size_t itsLength = 0;
};

#endif
