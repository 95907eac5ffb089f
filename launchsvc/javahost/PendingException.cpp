/*
 * Turns the calling thread's pending Java exception into flags and one line of text by calling
 * back into Java. InspectPendingException takes the exception off the thread, passes it to the
 * helpers, then throws the same object again. Each helper clears whatever its own calls raised, so
 * the next one starts with nothing pending.
 */
#include "javahost/PendingException.h"

#include <windows.h>

#include "quillon/EncodedString.h"

namespace {

// theObject.toString() as UTF-8 bytes; empty when it gives no text
// or throws (what it threw is dropped).
std::string TextOf(JNIEnv* env, jobject theObject) {
  jclass cls = env->GetObjectClass(theObject);
  jmethodID toString =
      cls != nullptr ? env->GetMethodID(cls, "toString", "()Ljava/lang/String;") : nullptr;
  std::string text;
  if (toString != nullptr) {
    auto string = static_cast<jstring>(env->CallObjectMethod(theObject, toString));
    if (!env->ExceptionCheck() && string != nullptr) {
      EncodedString bytes(env, string, CP_UTF8);
      if (bytes.itsBytes != nullptr) text.assign(bytes.itsBytes, bytes.itsLength);
    }
    if (string != nullptr) env->DeleteLocalRef(string);
  }
  // Covers a failed method lookup as well as a throwing toString(); left pending, either would
  // break the caller's next JNI call.
  env->ExceptionClear();
  if (cls != nullptr) env->DeleteLocalRef(cls);
  return text;
}

// theThrowable.getCause(), or null; what it threw is dropped.
jthrowable CauseOf(JNIEnv* env, jthrowable theThrowable) {
  jclass throwableClass = env->FindClass("java/lang/Throwable");
  jmethodID getCause = throwableClass != nullptr
                           ? env->GetMethodID(throwableClass, "getCause", "()Ljava/lang/Throwable;")
                           : nullptr;
  jthrowable cause = nullptr;
  if (getCause != nullptr) {
    cause = static_cast<jthrowable>(env->CallObjectMethod(theThrowable, getCause));
    // After a throw the returned reference means nothing, so the caller must not get it.
    if (env->ExceptionCheck()) cause = nullptr;
  }
  env->ExceptionClear();
  if (throwableClass != nullptr) env->DeleteLocalRef(throwableClass);
  return cause;
}

bool IsInitializerFailure(JNIEnv* env, jthrowable theThrowable) {
  jclass initializerError = env->FindClass("java/lang/ExceptionInInitializerError");
  bool failed =
      initializerError != nullptr && env->IsInstanceOf(theThrowable, initializerError) == JNI_TRUE;
  env->ExceptionClear();
  if (initializerError != nullptr) env->DeleteLocalRef(initializerError);
  return failed;
}

}  // namespace

PendingException InspectPendingException(JNIEnv* theEnv) {
  PendingException pending;
  jthrowable thrown = theEnv->ExceptionOccurred();
  if (thrown == nullptr) return pending;
  // No other JNI call may be made while it is pending.
  theEnv->ExceptionClear();
  pending.present = true;
  pending.initializerFailed = IsInitializerFailure(theEnv, thrown);
  pending.text = TextOf(theEnv, thrown);
  jthrowable cause = CauseOf(theEnv, thrown);
  if (cause != nullptr) {
    // An overridden getCause() may return the exception itself, whose text would then appear
    // twice. Only one level of cause is followed.
    if (theEnv->IsSameObject(cause, thrown) != JNI_TRUE) {
      std::string causeText = TextOf(theEnv, cause);
      if (!causeText.empty()) pending.text += ", caused by " + causeText;
    }
    theEnv->DeleteLocalRef(cause);
  }
  // Throw needs the local reference, so the delete comes after it; the pending exception then
  // keeps the object alive.
  theEnv->Throw(thrown);
  theEnv->DeleteLocalRef(thrown);
  return pending;
}
