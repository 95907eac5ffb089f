// The Java side of the Lumbrix tests: AWT components, the listener classes
// of lumbrix.fixtures, and the steps of lumbrix.fixtures.Calls. A call that
// throws unexpectedly records a test failure and returns an empty value.
// Holds local references: it lives within one test.
#ifndef TESTS_LUMBRIX_SUPPORT_JAVAFIXTURES_H
#define TESTS_LUMBRIX_SUPPORT_JAVAFIXTURES_H

#include <jni.h>

#include <string>
#include <vector>

class JavaFixtures {
 public:
  explicit JavaFixtures(JNIEnv* theEnv);

  bool loaded() const { return itsLoaded; }

  // A new java.awt.Canvas (headless AWT makes one without a peer).
  jobject NewCanvas();
  // A new listener of the named class (lumbrix/fixtures/...) whose
  // getParent() returns theParent.
  jobject NewListener(const char* theClass, jobject theParent);
  // A listener that is an AWT component, without a getParent() of its own.
  jobject NewAwtParentListener();

  // What a RecordingListener (or a subclass) was handed, in order.
  std::vector<std::u16string> Received(jobject theListener);
  // How often an AwtParentListener's handle was called.
  int Handled(jobject theListener);

  // What listen threw, or null.
  jthrowable ListenCatching(jobject theLumbrix, jobject theListener);
  bool IsInstanceOf(jobject theObject, const char* theClass);

  // A weak reference to the object, and whether the object is collected
  // within the time given once nothing else holds it.
  jobject Weakly(jobject theObject);
  bool Collected(jobject theWeakReference, jlong theTimeoutMs);

  jstring NewString(const std::u16string& theText);

 private:
  jclass Class(const char* theName);
  bool Threw(const char* theCall);

  JNIEnv* itsEnv;
  bool itsLoaded = false;
  jclass itsCalls = nullptr;
  jmethodID itsListenCatching = nullptr;
  jmethodID itsWeakly = nullptr;
  jmethodID itsCollected = nullptr;
};

#endif
