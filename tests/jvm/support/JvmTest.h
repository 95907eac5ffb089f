// Base of the tests that use the JVM. Each test runs in its own local frame
// and fails when it leaves a Java exception pending or the JVM printed
// anything while it ran (-Xcheck:jni warnings among them).
#ifndef TESTS_JVM_SUPPORT_JVMTEST_H
#define TESTS_JVM_SUPPORT_JVMTEST_H

#include <gtest/gtest.h>
#include <jni.h>

#include <optional>

#include "LocalFrame.h"

class JvmTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  JNIEnv* env = nullptr;

 private:
  std::optional<LocalFrame> itsFrame;
};

#endif
