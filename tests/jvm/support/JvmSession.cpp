#include "JvmSession.h"

#include <gtest/gtest.h>

#include <string>

#include "JvmEnvironment.h"
#include "JvmOutput.h"

namespace {

// Room for a session's own local references; loops over many cases open a
// LocalFrame per case.
constexpr jint kLocalCapacity = 64;

}  // namespace

void JvmSession::Begin() {
  itsEnv = JvmEnvironment::Env();
  ASSERT_NE(itsEnv, nullptr) << "no JVM";
  jvm_output::Take();
  itsFrame.emplace(itsEnv, kLocalCapacity);
  ASSERT_TRUE(itsFrame->pushed());
}

void JvmSession::End() {
  if (itsEnv == nullptr) return;
  if (itsEnv->ExceptionCheck()) {
    itsEnv->ExceptionDescribe();  // prints and clears it
    ADD_FAILURE() << "a Java exception was left pending";
  }
  itsFrame.reset();
  std::string printed = jvm_output::Take();
  EXPECT_TRUE(printed.empty()) << "the JVM printed:\n" << printed;
}
