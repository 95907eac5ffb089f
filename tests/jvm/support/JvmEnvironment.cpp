#include "JvmEnvironment.h"

#include <memory>
#include <string>
#include <vector>

#include "JavaVm.h"
#include "JvmOptions.h"
#include "JvmOutput.h"

namespace {

std::unique_ptr<JavaVm> theVm;
bool theVmWasCreated = false;

// The options, kept few:
//  - the binary's own (jvm_add_gtest): the class path of its jars, and any
//    others it was given;
//  - -Xcheck:jni: the JVM checks every JNI call of the code under test and
//    prints what it finds, which the print hook turns into test failures.
// No -Xrs: how the JVM handles SIGINT, SIGTERM and SIGQUIT does not matter
// to a test binary.
std::vector<std::string> Options() {
  std::vector<std::string> options = jvm_options::BinaryOptions();
  options.push_back("-Xcheck:jni");
  return options;
}

// What -Xcheck:jni prints about a misused JNI call, on any thread.
constexpr const char* kJniWarning = "WARNING in native method";

// Registered before main runs; GoogleTest owns it.
::testing::Environment* const theRegistration =
    ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

}  // namespace

void JvmEnvironment::SetUp() {
  ASSERT_FALSE(theVmWasCreated)
      << "a process can create a JVM only once: do not recreate environments when repeating";
  theVmWasCreated = true;
  theVm = std::make_unique<JavaVm>(Options(), &jvm_output::Print);
  ASSERT_EQ(theVm->status(), JNI_OK) << "JNI_CreateJavaVM failed";
}

// Each test fails on what the JVM printed while it ran; the whole run fails
// on a JNI warning printed at any time, between tests or on threads the
// tests did not wait for among them.
void JvmEnvironment::TearDown() {
  std::string printed = jvm_output::Everything();
  EXPECT_EQ(printed.find(kJniWarning), std::string::npos) << "the JVM printed:\n" << printed;
  theVm.reset();
}

JNIEnv* JvmEnvironment::Env() { return theVm == nullptr ? nullptr : theVm->env(); }
