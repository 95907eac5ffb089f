// The viewer's class com.orbent.viewer.integration.terarecon.LumbrixNative,
// called through Java so every call goes through the JVM's binding of its
// native methods to the library's exports. A call that throws unexpectedly
// records a test failure. Holds local references: it lives within one test.
#ifndef TESTS_LUMBRIX_SUPPORT_LUMBRIXCALLS_H
#define TESTS_LUMBRIX_SUPPORT_LUMBRIXCALLS_H

#include <jni.h>

class LumbrixCalls {
 public:
  // Loads the library (the first time in the process) and makes an instance.
  explicit LumbrixCalls(JNIEnv* theEnv);

  bool loaded() const { return itsObject != nullptr; }
  jobject object() const { return itsObject; }

  jlong GetHwnd(jobject theComponent);
  jlong GetTerareconHwnd(jlong theParent);
  void SetContext(jlong theWindow, jstring theContext);
  void Update(jlong theWindow, jlong theParent, jint theWidth, jint theHeight);
  void SetWindowLevel(jlong theWindow, jint theWidth, jint theLevel);
  void SetInvert(jlong theWindow, bool theInvert);
  void SetVisibility(jlong theWindow, jint theView, bool theVisible);
  void SetMouseMode(jlong theWindow, jint theMode);
  void Quit(jlong theWindow);
  void Listen(jobject theListener);
  void Unlisten(jobject theListener);

 private:
  jmethodID Method(const char* theName, const char* theSignature);
  // True, after reporting and clearing it, when a Java exception is pending.
  bool Threw(const char* theCall);

  JNIEnv* itsEnv;
  jobject itsObject = nullptr;
  jmethodID itsGetHwnd = nullptr;
  jmethodID itsGetTerareconHwnd = nullptr;
  jmethodID itsSetContext = nullptr;
  jmethodID itsUpdate = nullptr;
  jmethodID itsSetWindowLevel = nullptr;
  jmethodID itsSetInvert = nullptr;
  jmethodID itsSetVisibility = nullptr;
  jmethodID itsSetMouseMode = nullptr;
  jmethodID itsQuit = nullptr;
  jmethodID itsListen = nullptr;
  jmethodID itsUnlisten = nullptr;
};

#endif
