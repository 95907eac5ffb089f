/*
 * Starts the JVM first, since the library calls need its JNIEnv, and drops those calls before it
 * ends.
 */
#include "HostSession.h"

#include <gtest/gtest.h>
#include <standin_testing.h>

void HostSession::Begin() {
  ASSERT_NO_FATAL_FAILURE(itsJvm.Begin());
  standin::testing::ResetWindowRecords();
  itsLumbrix.emplace(itsJvm.Env());
  ASSERT_TRUE(itsLumbrix->loaded());
}

void HostSession::End() {
  itsLumbrix.reset();
  standin::testing::ResetWindowRecords();
  itsJvm.End();
}
