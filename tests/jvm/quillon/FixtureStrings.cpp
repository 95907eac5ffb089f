/*
 * Calls static Java methods over JNI and turns byte array results into C++ strings. The
 * constructor looks up the class and the method IDs once; later calls use them unchecked, so a
 * test has to see loaded() return true first. Threw runs before a call's result is used, and
 * clears the exception so that further JNI calls are allowed.
 */
#include "FixtureStrings.h"

#include <gtest/gtest.h>

#include "JniValues.h"

using jni_values::BytesOf;
using jni_values::NewBytes;

FixtureStrings::FixtureStrings(JNIEnv* theEnv) : itsEnv(theEnv) {
  itsClass = itsEnv->FindClass("launchsvc/fixtures/Strings");
  if (Threw("FindClass launchsvc/fixtures/Strings")) return;
  itsSample = StaticMethod("sample", "(Ljava/lang/String;)Ljava/lang/String;");
  itsEveryScalarValue = StaticMethod("everyScalarValue", "()Ljava/lang/String;");
  itsEveryLatin1Char = StaticMethod("everyLatin1Char", "()Ljava/lang/String;");
  itsUtf8 = StaticMethod("utf8", "(Ljava/lang/String;)[B");
  itsIsLatin1Of = StaticMethod("isLatin1Of", "(Ljava/lang/String;[B)Z");
  itsLatin1AsUtf8 = StaticMethod("latin1AsUtf8", "([B)[B");

  jclass string = itsEnv->FindClass("java/lang/String");
  if (Threw("FindClass java/lang/String")) return;
  itsEquals = itsEnv->GetMethodID(string, "equals", "(Ljava/lang/Object;)Z");
  // The method ID outlives this reference, because java.lang.String is never unloaded.
  itsEnv->DeleteLocalRef(string);
  if (Threw("GetMethodID String.equals")) return;

  // One null ID keeps this false, as do the early returns above.
  itsLoaded = itsSample && itsEveryScalarValue && itsEveryLatin1Char && itsUtf8 && itsIsLatin1Of &&
              itsLatin1AsUtf8 && itsEquals;
}

// A failed lookup gives null and leaves no exception pending, so the constructor can go on and
// report each missing method in one run.
jmethodID FixtureStrings::StaticMethod(const char* theName, const char* theSignature) {
  jmethodID method = itsEnv->GetStaticMethodID(itsClass, theName, theSignature);
  return Threw(theName) ? nullptr : method;
}

bool FixtureStrings::Threw(const char* theCall) {
  if (!itsEnv->ExceptionCheck()) return false;
  itsEnv->ExceptionDescribe();  // prints and clears it
  // This failure is not fatal: the test goes on, so the caller has to return an empty value
  // itself.
  ADD_FAILURE() << theCall << " threw";
  return true;
}

jstring FixtureStrings::Sample(const char* theName) {
  // The name is ASCII, which NewStringUTF reads as it is.
  jstring name = itsEnv->NewStringUTF(theName);
  if (Threw("NewStringUTF")) return nullptr;
  auto sample = static_cast<jstring>(itsEnv->CallStaticObjectMethod(itsClass, itsSample, name));
  // DeleteLocalRef is one of the few JNI calls allowed while an exception is pending, so one
  // release before the check serves both outcomes.
  itsEnv->DeleteLocalRef(name);
  return Threw("Strings.sample") ? nullptr : sample;
}

jstring FixtureStrings::EveryScalarValue() {
  auto text = static_cast<jstring>(itsEnv->CallStaticObjectMethod(itsClass, itsEveryScalarValue));
  return Threw("Strings.everyScalarValue") ? nullptr : text;
}

jstring FixtureStrings::EveryLatin1Char() {
  auto text = static_cast<jstring>(itsEnv->CallStaticObjectMethod(itsClass, itsEveryLatin1Char));
  return Threw("Strings.everyLatin1Char") ? nullptr : text;
}

std::string FixtureStrings::Utf8(jstring theString) {
  auto bytes =
      static_cast<jbyteArray>(itsEnv->CallStaticObjectMethod(itsClass, itsUtf8, theString));
  if (Threw("Strings.utf8")) return {};
  std::string result = BytesOf(itsEnv, bytes);
  itsEnv->DeleteLocalRef(bytes);
  return result;
}

bool FixtureStrings::IsLatin1Of(jstring theString, const std::string& theBytes) {
  jbyteArray bytes = NewBytes(itsEnv, theBytes);
  if (Threw("NewByteArray")) return false;
  jboolean same = itsEnv->CallStaticBooleanMethod(itsClass, itsIsLatin1Of, theString, bytes);
  itsEnv->DeleteLocalRef(bytes);
  // Threw comes first so that an exception is cleared even when same is false; after a throw, same
  // means nothing.
  return !Threw("Strings.isLatin1Of") && same == JNI_TRUE;
}

std::string FixtureStrings::Latin1AsUtf8(const std::string& theBytes) {
  jbyteArray bytes = NewBytes(itsEnv, theBytes);
  if (Threw("NewByteArray")) return {};
  auto utf8 =
      static_cast<jbyteArray>(itsEnv->CallStaticObjectMethod(itsClass, itsLatin1AsUtf8, bytes));
  itsEnv->DeleteLocalRef(bytes);
  if (Threw("Strings.latin1AsUtf8")) return {};
  std::string result = BytesOf(itsEnv, utf8);
  itsEnv->DeleteLocalRef(utf8);
  return result;
}

bool FixtureStrings::Equals(jstring theString, jstring theOther) {
  jboolean same = itsEnv->CallBooleanMethod(theString, itsEquals, theOther);
  return !Threw("String.equals") && same == JNI_TRUE;
}
