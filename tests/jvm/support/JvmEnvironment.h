// The test binary's one JVM (a process can create only one): created before
// the first test, destroyed after the last.
#ifndef TESTS_JVM_SUPPORT_JVMENVIRONMENT_H
#define TESTS_JVM_SUPPORT_JVMENVIRONMENT_H

#include <gtest/gtest.h>
#include <jni.h>

class JvmEnvironment : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;

  // The main thread's environment; null outside the tests or when the JVM
  // could not be created.
  static JNIEnv* Env();
};

#endif
