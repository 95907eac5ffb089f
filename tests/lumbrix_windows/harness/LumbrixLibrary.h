// Lumbrix.dll loaded into the test process as the JVM would load it, with
// the jawt double loaded before it (its import of jawt.dll binds there),
// and its eleven native methods bound by their JNI names.
#ifndef LUMBRIX_TESTS_HARNESS_LUMBRIXLIBRARY_H
#define LUMBRIX_TESTS_HARNESS_LUMBRIXLIBRARY_H

#include <windows.h>

#include <jni.h>

namespace lumbrixtest {

// The JNI name of a native method of the integration class.
#define LUMBRIX_NATIVE_NAME(method) \
  "Java_com_orbent_viewer_integration_terarecon_LumbrixNative_" method

struct LumbrixNatives {
  jlong(JNICALL* getHwnd)(JNIEnv*, jobject, jobject) = nullptr;
  jlong(JNICALL* getTerareconHwnd)(JNIEnv*, jobject, jlong) = nullptr;
  void(JNICALL* setContext)(JNIEnv*, jobject, jlong, jstring) = nullptr;
  void(JNICALL* update)(JNIEnv*, jobject, jlong, jlong, jint, jint) = nullptr;
  void(JNICALL* setWindowLevel)(JNIEnv*, jobject, jlong, jint, jint) = nullptr;
  void(JNICALL* setInvert)(JNIEnv*, jobject, jlong, jboolean) = nullptr;
  void(JNICALL* setVisibility)(JNIEnv*, jobject, jlong, jint, jboolean) = nullptr;
  void(JNICALL* setMouseMode)(JNIEnv*, jobject, jlong, jint) = nullptr;
  void(JNICALL* quit)(JNIEnv*, jobject, jlong) = nullptr;
  void(JNICALL* listen)(JNIEnv*, jobject, jobject) = nullptr;
  void(JNICALL* unlisten)(JNIEnv*, jobject, jobject) = nullptr;
};

class LumbrixLibrary {
 public:
  // Loaded once per process after the JVM session and the jawt double;
  // throws std::runtime_error when it or a native method is missing.
  static LumbrixLibrary& The();

  HMODULE Module() const { return itsModule; }
  const LumbrixNatives& Natives() const { return itsNatives; }

 private:
  LumbrixLibrary();

  HMODULE itsModule = nullptr;
  LumbrixNatives itsNatives;
};

// A handle as the Java side holds it, and back.
inline jlong Handle(HWND theWindow) {
  return static_cast<jlong>(reinterpret_cast<INT_PTR>(theWindow));
}
inline HWND Window(jlong theHandle) {
  return reinterpret_cast<HWND>(static_cast<INT_PTR>(theHandle));
}

}  // namespace lumbrixtest

#endif
