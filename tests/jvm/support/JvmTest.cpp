#include "JvmTest.h"

#include <string>

#include "JvmEnvironment.h"
#include "JvmOutput.h"

namespace {

// Room for a test's own local references; loops over many cases open a
// LocalFrame per case.
constexpr jint kLocalCapacity = 64;

}  // namespace

void JvmTest::SetUp() {
  env = JvmEnvironment::Env();
  ASSERT_NE(env, nullptr) << "no JVM";
  jvm_output::Take();
  itsFrame.emplace(env, kLocalCapacity);
  ASSERT_TRUE(itsFrame->pushed());
}

void JvmTest::TearDown() {
  if (env == nullptr) return;
  if (env->ExceptionCheck()) {
    env->ExceptionDescribe();  // prints and clears it
    ADD_FAILURE() << "a Java exception was left pending";
  }
  itsFrame.reset();
  std::string printed = jvm_output::Take();
  EXPECT_TRUE(printed.empty()) << "the JVM printed:\n" << printed;
}
