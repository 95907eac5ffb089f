// Java objects of the JVM double that the Lumbrix tests hand to Lumbrix:
// canvases (components the jawt double binds to windows), listeners of the
// double's listener classes, strings, and the object the native methods
// are called on.
#ifndef LUMBRIX_TESTS_HARNESS_JAVAOBJECTS_H
#define LUMBRIX_TESTS_HARNESS_JAVAOBJECTS_H

#include <jni.h>

#include <string>

namespace lumbrixtest {

inline constexpr const char* kRecordingListener = "jvmdouble/listeners/RecordingListener";
inline constexpr const char* kSilentListener = "jvmdouble/listeners/SilentListener";
inline constexpr const char* kThrowingListener = "jvmdouble/listeners/ThrowingListener";
inline constexpr const char* kNativeListener = "jvmdouble/listeners/NativeListener";
inline constexpr const char* kParentlessListener = "jvmdouble/listeners/ParentlessListener";

// A new java.awt.Canvas.
jobject NewCanvas(JNIEnv* theEnv);
// A listener of one of the classes above but the parentless one, whose
// getParent() answers theParent; theTag names it in the record.
jobject NewListener(JNIEnv* theEnv, const char* theClass, jobject theParent,
                    const std::string& theTag);
// A ParentlessListener.
jobject NewParentlessListener(JNIEnv* theEnv, const std::string& theTag);

// A string of these UTF-16 units.
jstring JavaString(JNIEnv* theEnv, const std::u16string& theText);

// What the native methods are called on: they are the integration class's,
// so its class object stands in (any reference does; Lumbrix uses none).
jobject NativeReceiver(JNIEnv* theEnv);

// "jvmdouble/listeners/RecordingListener(first)", as the record names it.
std::string Described(const char* theClass, const std::string& theTag);

}  // namespace lumbrixtest

#endif
