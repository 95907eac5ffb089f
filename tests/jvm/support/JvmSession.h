// A stretch of work in the JVM that leaves it as it found it: its own local
// frame, and at the end a failure when a Java exception is left pending or
// the JVM printed anything meanwhile (-Xcheck:jni warnings among them). For
// a test (JvmTest) and for a suite's rig, which is no test fixture itself.
#ifndef TESTS_JVM_SUPPORT_JVMSESSION_H
#define TESTS_JVM_SUPPORT_JVMSESSION_H

#include <jni.h>

#include <optional>

#include "LocalFrame.h"

class JvmSession {
 public:
  // Fails the test with a fatal failure when there is no JVM or no room
  // for the frame (call it under ASSERT_NO_FATAL_FAILURE, or from SetUp).
  void Begin();
  // The checks; nothing to check when Begin found no JVM.
  void End();

  // Null before Begin, or when it found no JVM.
  JNIEnv* Env() const { return itsEnv; }

 private:
  JNIEnv* itsEnv = nullptr;
  std::optional<LocalFrame> itsFrame;
};

#endif
