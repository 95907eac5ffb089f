/*
 * Makes Java objects for the tests and reads their state back through JNI. The constructor looks
 * up the static helper methods once, and the calls that use them rely on loaded() being true; the
 * remaining methods look up their class as they run. Lookups and Java calls are followed by Threw,
 * which turns a pending exception into a test failure and clears it, since JNI permits few calls
 * while one is pending.
 */
#include "JavaFixtures.h"

#include <gtest/gtest.h>

#include "JniValues.h"

JavaFixtures::JavaFixtures(JNIEnv* theEnv) : itsEnv(theEnv) {
  itsCalls = Class("lumbrix/fixtures/Calls");
  // Any failed lookup returns here or below with itsLoaded still false, so one missing method
  // makes the whole fixture count as not loaded.
  if (itsCalls == nullptr) return;
  itsListenCatching =
      itsEnv->GetStaticMethodID(itsCalls, "listenCatching",
                                "(Lcom/orbent/viewer/integration/terarecon/LumbrixNative;"
                                "Ljava/lang/Object;)Ljava/lang/Throwable;");
  if (Threw("Calls.listenCatching")) return;
  itsWeakly = itsEnv->GetStaticMethodID(itsCalls, "weakly",
                                        "(Ljava/lang/Object;)Ljava/lang/ref/WeakReference;");
  if (Threw("Calls.weakly")) return;
  itsCollected =
      itsEnv->GetStaticMethodID(itsCalls, "collected", "(Ljava/lang/ref/WeakReference;J)Z");
  if (Threw("Calls.collected")) return;
  itsLoaded = true;
}

jclass JavaFixtures::Class(const char* theName) {
  jclass cls = itsEnv->FindClass(theName);
  return Threw(theName) ? nullptr : cls;
}

// The failure it adds is not fatal, so the test runs on and the caller has to return an empty
// value itself when this is true.
bool JavaFixtures::Threw(const char* theCall) {
  if (!itsEnv->ExceptionCheck()) return false;
  itsEnv->ExceptionDescribe();  // prints and clears it
  ADD_FAILURE() << theCall << " threw";
  return true;
}

jobject JavaFixtures::NewCanvas() {
  jclass canvas = Class("java/awt/Canvas");
  if (canvas == nullptr) return nullptr;
  jmethodID init = itsEnv->GetMethodID(canvas, "<init>", "()V");
  // A null init means NoSuchMethodError is pending, and NewObject must not be called then.
  // DeleteLocalRef is allowed in that state, so the check can wait until the class reference is
  // gone.
  jobject object = init != nullptr ? itsEnv->NewObject(canvas, init) : nullptr;
  itsEnv->DeleteLocalRef(canvas);
  return Threw("new Canvas") ? nullptr : object;
}

jobject JavaFixtures::NewListener(const char* theClass, jobject theParent) {
  jclass cls = Class(theClass);
  if (cls == nullptr) return nullptr;
  jmethodID init = itsEnv->GetMethodID(cls, "<init>", "(Ljava/awt/Component;)V");
  jobject object = init != nullptr ? itsEnv->NewObject(cls, init, theParent) : nullptr;
  itsEnv->DeleteLocalRef(cls);
  return Threw(theClass) ? nullptr : object;
}

jobject JavaFixtures::NewAwtParentListener() {
  jclass cls = Class("lumbrix/fixtures/AwtParentListener");
  if (cls == nullptr) return nullptr;
  jmethodID init = itsEnv->GetMethodID(cls, "<init>", "()V");
  jobject object = init != nullptr ? itsEnv->NewObject(cls, init) : nullptr;
  itsEnv->DeleteLocalRef(cls);
  return Threw("new AwtParentListener") ? nullptr : object;
}

std::vector<std::u16string> JavaFixtures::Received(jobject theListener) {
  std::vector<std::u16string> received;
  jclass cls = itsEnv->GetObjectClass(theListener);
  jmethodID method = itsEnv->GetMethodID(cls, "received", "()[Ljava/lang/String;");
  // The method ID stays usable without this reference, because the listener itself keeps its class
  // loaded.
  itsEnv->DeleteLocalRef(cls);
  if (Threw("received")) return received;
  auto array = static_cast<jobjectArray>(itsEnv->CallObjectMethod(theListener, method));
  if (Threw("received()")) return received;
  jsize n = itsEnv->GetArrayLength(array);
  for (jsize i = 0; i < n; ++i) {
    auto text = static_cast<jstring>(itsEnv->GetObjectArrayElement(array, i));
    received.push_back(jni_values::CharsOf(itsEnv, text));
    // Freed in each round, so a listener with 100 texts still takes up one local reference at a
    // time for them.
    itsEnv->DeleteLocalRef(text);
  }
  itsEnv->DeleteLocalRef(array);
  return received;
}

int JavaFixtures::Handled(jobject theListener) {
  jclass cls = itsEnv->GetObjectClass(theListener);
  jmethodID method = itsEnv->GetMethodID(cls, "handled", "()I");
  itsEnv->DeleteLocalRef(cls);
  // -1 tells a failed lookup or call from a listener that was called 0 times.
  if (Threw("handled")) return -1;
  jint handled = itsEnv->CallIntMethod(theListener, method);
  return Threw("handled()") ? -1 : handled;
}

// An exception the Java helper caught comes back as its result and is no failure; one that escapes
// the helper is recorded as a failure and gives null, the same value as when nothing was thrown.
jthrowable JavaFixtures::ListenCatching(jobject theLumbrix, jobject theListener) {
  auto thrown = static_cast<jthrowable>(
      itsEnv->CallStaticObjectMethod(itsCalls, itsListenCatching, theLumbrix, theListener));
  return Threw("Calls.listenCatching()") ? nullptr : thrown;
}

bool JavaFixtures::IsInstanceOf(jobject theObject, const char* theClass) {
  jclass cls = Class(theClass);
  if (cls == nullptr) return false;
  // JNI answers true for a null object whatever the class, so a caller has to check for null
  // separately.
  bool is = itsEnv->IsInstanceOf(theObject, cls) == JNI_TRUE;
  itsEnv->DeleteLocalRef(cls);
  return is;
}

// The caller's own local references to the object still hold it and must be deleted before
// Collected can come true.
jobject JavaFixtures::Weakly(jobject theObject) {
  jobject weak = itsEnv->CallStaticObjectMethod(itsCalls, itsWeakly, theObject);
  return Threw("Calls.weakly()") ? nullptr : weak;
}

bool JavaFixtures::Collected(jobject theWeakReference, jlong theTimeoutMs) {
  jboolean collected =
      itsEnv->CallStaticBooleanMethod(itsCalls, itsCollected, theWeakReference, theTimeoutMs);
  // Threw comes first because the result means nothing after an exception; false therefore covers
  // both a failure and an object still alive at the timeout.
  return !Threw("Calls.collected()") && collected == JNI_TRUE;
}

jstring JavaFixtures::NewString(const std::u16string& theText) {
  // The size counts UTF-16 units, so a character outside the basic plane counts as 2.
  jstring text = itsEnv->NewString(reinterpret_cast<const jchar*>(theText.data()),
                                   static_cast<jsize>(theText.size()));
  return Threw("NewString") ? nullptr : text;
}
