// A JNI local frame: local references made while it lives are freed when it
// ends, so a loop over many cases stays within the frame's capacity.
#ifndef TESTS_JVM_SUPPORT_LOCALFRAME_H
#define TESTS_JVM_SUPPORT_LOCALFRAME_H

#include <jni.h>

class LocalFrame {
 public:
  LocalFrame(JNIEnv* theEnv, jint theCapacity)
      : itsEnv(theEnv), itsPushed(theEnv->PushLocalFrame(theCapacity) == JNI_OK) {}
  ~LocalFrame() {
    if (itsPushed) itsEnv->PopLocalFrame(nullptr);
  }
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;

  // False when the JVM could not make the frame (an OutOfMemoryError is then pending).
  bool pushed() const { return itsPushed; }

 private:
  JNIEnv* itsEnv;
  bool itsPushed;
};

#endif
