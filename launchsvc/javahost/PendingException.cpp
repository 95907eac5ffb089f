#include "javahost/PendingException.h"

#include <windows.h>

#include "jniscope/ScopedRef.h"
#include "quillon/EncodedString.h"

namespace {

// theObject.toString() as UTF-8 bytes; empty when it gives no text
// or throws (what it threw is dropped).
std::string TextOf(JNIEnv* env, jobject theObject) {
  jniscope::LocalRef<jclass> cls(env, env->GetObjectClass(theObject));
  jmethodID toString =
      cls ? env->GetMethodID(cls.get(), "toString", "()Ljava/lang/String;") : nullptr;
  std::string text;
  if (toString != nullptr) {
    jniscope::LocalRef<jstring> string(
        env, static_cast<jstring>(env->CallObjectMethod(theObject, toString)));
    if (!env->ExceptionCheck() && string) {
      EncodedString bytes(env, string.get(), CP_UTF8);
      if (bytes.itsBytes != nullptr) text.assign(bytes.itsBytes, bytes.itsLength);
    }
  }
  env->ExceptionClear();
  return text;
}

// theThrowable.getCause(), or null; what it threw is dropped.
jthrowable CauseOf(JNIEnv* env, jthrowable theThrowable) {
  jniscope::LocalRef<jclass> throwableClass(env, env->FindClass("java/lang/Throwable"));
  jmethodID getCause =
      throwableClass ? env->GetMethodID(throwableClass.get(), "getCause", "()Ljava/lang/Throwable;")
                     : nullptr;
  jthrowable cause = nullptr;
  if (getCause != nullptr) {
    cause = static_cast<jthrowable>(env->CallObjectMethod(theThrowable, getCause));
    if (env->ExceptionCheck()) cause = nullptr;
  }
  env->ExceptionClear();
  return cause;
}

bool IsInitializerFailure(JNIEnv* env, jthrowable theThrowable) {
  jniscope::LocalRef<jclass> initializerError(
      env, env->FindClass("java/lang/ExceptionInInitializerError"));
  bool failed =
      initializerError && env->IsInstanceOf(theThrowable, initializerError.get()) == JNI_TRUE;
  env->ExceptionClear();
  return failed;
}

}  // namespace

PendingException InspectPendingException(JNIEnv* theEnv) {
  PendingException pending;
  jniscope::LocalRef<jthrowable> thrown(theEnv, theEnv->ExceptionOccurred());
  if (!thrown) return pending;
  // No other JNI call may be made while it is pending.
  theEnv->ExceptionClear();
  pending.present = true;
  pending.initializerFailed = IsInitializerFailure(theEnv, thrown.get());
  pending.text = TextOf(theEnv, thrown.get());
  {
    jniscope::LocalRef<jthrowable> cause(theEnv, CauseOf(theEnv, thrown.get()));
    if (cause && theEnv->IsSameObject(cause.get(), thrown.get()) != JNI_TRUE) {
      std::string causeText = TextOf(theEnv, cause.get());
      if (!causeText.empty()) pending.text += ", caused by " + causeText;
    }
  }
  theEnv->Throw(thrown.get());
  return pending;
}
