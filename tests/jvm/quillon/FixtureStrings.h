// The Java side of the string tests: the fixture class
// launchsvc.fixtures.Strings. Each call that fails in Java records a test
// failure and returns an empty value. Holds local references: it lives
// within one test.
#ifndef TESTS_JVM_QUILLON_FIXTURESTRINGS_H
#define TESTS_JVM_QUILLON_FIXTURESTRINGS_H

#include <jni.h>

#include <string>

class FixtureStrings {
 public:
  explicit FixtureStrings(JNIEnv* theEnv);

  // Whether the class and all its methods were found.
  bool loaded() const { return itsLoaded; }

  // Strings built in Java (see Strings.java).
  jstring Sample(const char* theName);
  jstring EveryScalarValue();
  jstring EveryLatin1Char();

  // Java's UTF-8 of theString, unpaired surrogates as U+FFFD.
  std::string Utf8(jstring theString);
  // Whether theString holds exactly theBytes read as ISO 8859-1.
  bool IsLatin1Of(jstring theString, const std::string& theBytes);
  // Java's UTF-8 of theBytes read as ISO 8859-1.
  std::string Latin1AsUtf8(const std::string& theBytes);
  // String.equals.
  bool Equals(jstring theString, jstring theOther);

 private:
  jmethodID StaticMethod(const char* theName, const char* theSignature);
  // True, after reporting and clearing it, when a Java exception is pending.
  bool Threw(const char* theCall);

  JNIEnv* itsEnv;
  bool itsLoaded = false;
  jclass itsClass = nullptr;
  jmethodID itsSample = nullptr;
  jmethodID itsEveryScalarValue = nullptr;
  jmethodID itsEveryLatin1Char = nullptr;
  jmethodID itsUtf8 = nullptr;
  jmethodID itsIsLatin1Of = nullptr;
  jmethodID itsLatin1AsUtf8 = nullptr;
  jmethodID itsEquals = nullptr;
};

#endif
