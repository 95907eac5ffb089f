// Base of the tests that use the JVM. Each test runs in a JvmSession: its
// own local frame, and it fails when it leaves a Java exception pending or
// the JVM printed anything while it ran (-Xcheck:jni warnings among them).
#ifndef TESTS_JVM_SUPPORT_JVMTEST_H
#define TESTS_JVM_SUPPORT_JVMTEST_H

#include <gtest/gtest.h>
#include <jni.h>

#include "JvmSession.h"

class JvmTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  JNIEnv* env = nullptr;

 private:
  JvmSession itsSession;
};

#endif
