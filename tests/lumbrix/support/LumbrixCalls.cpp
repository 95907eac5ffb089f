/*
 * Drives the Java class's native methods from C++ by looking up each method ID once, in the
 * constructor, and then calling through the JVM on one instance. Each call goes out with the
 * stored object and ID, then through Threw, which turns a pending Java exception into a test
 * failure and clears it. The object is stored last, and only when every lookup succeeded, so
 * loaded() must be true before any of the calling methods is used.
 */
#include "LumbrixCalls.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kClass = "com/orbent/viewer/integration/terarecon/LumbrixNative";

// System.load from the fixtures' class, whose class loader LumbrixNative
// shares; once per process, as the JVM binds a library to one loader.
bool LoadLibrary(JNIEnv* env) {
  static bool loaded = false;
  if (loaded) return true;
  jclass calls = env->FindClass("lumbrix/fixtures/Calls");
  if (calls == nullptr) return false;
  jmethodID load = env->GetStaticMethodID(calls, "load", "(Ljava/lang/String;)V");
  if (load == nullptr) return false;
  jstring path = env->NewStringUTF(LUMBRIX_LIBRARY);
  env->CallStaticVoidMethod(calls, load, path);
  env->DeleteLocalRef(path);
  env->DeleteLocalRef(calls);
  // Set only on success, so after a failed load the next LumbrixCalls tries again instead of
  // returning early.
  loaded = !env->ExceptionCheck();
  return loaded;
}

}  // namespace

LumbrixCalls::LumbrixCalls(JNIEnv* theEnv) : itsEnv(theEnv) {
  if (!LoadLibrary(itsEnv)) {
    Threw("loading " LUMBRIX_LIBRARY);
    return;
  }
  jclass cls = itsEnv->FindClass(kClass);
  if (Threw("FindClass LumbrixNative")) return;
  jmethodID init = itsEnv->GetMethodID(cls, "<init>", "()V");
  if (Threw("LumbrixNative()")) return;
  // A failed lookup does not stop the others, so one run reports every missing method. The
  // descriptors must match the argument types of the calls below, since a variadic JNI call
  // neither checks nor converts them: "(JJII)V" takes two jlong, then two jint, and returns
  // nothing.
  itsGetHwnd = Method("getHwnd", "(Ljava/awt/Component;)J");
  itsGetTerareconHwnd = Method("getTerareconHwnd", "(J)J");
  itsSetContext = Method("setContext", "(JLjava/lang/String;)V");
  itsUpdate = Method("update", "(JJII)V");
  itsSetWindowLevel = Method("setWindowLevel", "(JII)V");
  itsSetInvert = Method("setInvert", "(JZ)V");
  itsSetVisibility = Method("setVisibility", "(JIZ)V");
  itsSetMouseMode = Method("setMouseMode", "(JI)V");
  itsQuit = Method("quit", "(J)V");
  itsListen = Method("listen", "(Ljava/lang/Object;)V");
  itsUnlisten = Method("unlisten", "(Ljava/lang/Object;)V");
  jobject object = itsEnv->NewObject(cls, init);
  itsEnv->DeleteLocalRef(cls);
  if (Threw("new LumbrixNative")) return;
  bool all = itsGetHwnd && itsGetTerareconHwnd && itsSetContext && itsUpdate && itsSetWindowLevel &&
             itsSetInvert && itsSetVisibility && itsSetMouseMode && itsQuit && itsListen &&
             itsUnlisten;
  // One null ID leaves itsObject null too, so loaded() answers for the methods as well as for the
  // instance.
  if (all) itsObject = object;
}

// Returns null once the failure has been reported and cleared. Clearing matters here: the
// constructor goes straight on to the next lookup, and JNI does not allow FindClass or GetMethodID
// while an exception is pending.
jmethodID LumbrixCalls::Method(const char* theName, const char* theSignature) {
  jclass cls = itsEnv->FindClass(kClass);
  if (Threw(kClass)) return nullptr;
  jmethodID method = itsEnv->GetMethodID(cls, theName, theSignature);
  itsEnv->DeleteLocalRef(cls);
  return Threw(theName) ? nullptr : method;
}

// Has to run right after each Java call, before most other JNI functions may be used. It records a
// nonfatal failure, so the test goes on after it.
bool LumbrixCalls::Threw(const char* theCall) {
  if (!itsEnv->ExceptionCheck()) return false;
  itsEnv->ExceptionDescribe();  // prints and clears it
  ADD_FAILURE() << theCall << " threw";
  return true;
}

jlong LumbrixCalls::GetHwnd(jobject theComponent) {
  jlong window = itsEnv->CallLongMethod(itsObject, itsGetHwnd, theComponent);
  // The result of a call that threw is undefined, so 0 stands for no window.
  return Threw("getHwnd") ? 0 : window;
}

jlong LumbrixCalls::GetTerareconHwnd(jlong theParent) {
  jlong window = itsEnv->CallLongMethod(itsObject, itsGetTerareconHwnd, theParent);
  return Threw("getTerareconHwnd") ? 0 : window;
}

void LumbrixCalls::SetContext(jlong theWindow, jstring theContext) {
  itsEnv->CallVoidMethod(itsObject, itsSetContext, theWindow, theContext);
  Threw("setContext");
}

void LumbrixCalls::Update(jlong theWindow, jlong theParent, jint theWidth, jint theHeight) {
  itsEnv->CallVoidMethod(itsObject, itsUpdate, theWindow, theParent, theWidth, theHeight);
  Threw("update");
}

void LumbrixCalls::SetWindowLevel(jlong theWindow, jint theWidth, jint theLevel) {
  itsEnv->CallVoidMethod(itsObject, itsSetWindowLevel, theWindow, theWidth, theLevel);
  Threw("setWindowLevel");
}

void LumbrixCalls::SetInvert(jlong theWindow, bool theInvert) {
  // Maps the bool to the exact JNI constant, as the argument passes through the variadic call
  // unchecked.
  itsEnv->CallVoidMethod(itsObject, itsSetInvert, theWindow,
                         static_cast<jboolean>(theInvert ? JNI_TRUE : JNI_FALSE));
  Threw("setInvert");
}

void LumbrixCalls::SetVisibility(jlong theWindow, jint theView, bool theVisible) {
  itsEnv->CallVoidMethod(itsObject, itsSetVisibility, theWindow, theView,
                         static_cast<jboolean>(theVisible ? JNI_TRUE : JNI_FALSE));
  Threw("setVisibility");
}

void LumbrixCalls::SetMouseMode(jlong theWindow, jint theMode) {
  itsEnv->CallVoidMethod(itsObject, itsSetMouseMode, theWindow, theMode);
  Threw("setMouseMode");
}

void LumbrixCalls::Quit(jlong theWindow) {
  itsEnv->CallVoidMethod(itsObject, itsQuit, theWindow);
  Threw("quit");
}

void LumbrixCalls::Listen(jobject theListener) {
  itsEnv->CallVoidMethod(itsObject, itsListen, theListener);
  Threw("listen");
}

void LumbrixCalls::Unlisten(jobject theListener) {
  itsEnv->CallVoidMethod(itsObject, itsUnlisten, theListener);
  Threw("unlisten");
}
