#include "JvmEnvironment.h"

#include <memory>
#include <string>
#include <vector>

#include "JavaVm.h"
#include "JvmOutput.h"

namespace {

std::unique_ptr<JavaVm> theVm;
bool theVmWasCreated = false;

// The options, kept few:
//  - the class path: the fixture jars the build lists in JVM_TEST_CLASS_PATH;
//  - -Xcheck:jni: the JVM checks every JNI call of the code under test and
//    prints what it finds, which the print hook turns into test failures.
// No -Xrs: how the JVM handles SIGINT, SIGTERM and SIGQUIT does not matter
// to a test binary.
std::vector<std::string> Options() {
  return {"-Djava.class.path=" JVM_TEST_CLASS_PATH, "-Xcheck:jni"};
}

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

void JvmEnvironment::TearDown() { theVm.reset(); }

JNIEnv* JvmEnvironment::Env() { return theVm == nullptr ? nullptr : theVm->env(); }
