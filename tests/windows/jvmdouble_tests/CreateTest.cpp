// JNI_CreateJavaVM and the other exports: what is recorded, what is
// refused, and that a process gets one VM only.
#include "DoubleTest.h"

namespace doubletest {
namespace {

using windowstest::RecordLines;

// Load, not Start, is used so that this test makes the create call itself, with two options and
// ignoreUnrecognized off, where Create() passes one option and turns it on.
TEST_F(DoubleTest, CreateRecordsVariantVersionAndEveryOption) {
  ASSERT_NO_FATAL_FAILURE(Load("returns-at-once"));
  JavaVMOption options[] = {{const_cast<char*>(kClassPathOption), nullptr},
                            {const_cast<char*>("-Dwith.blank=a b"), nullptr}};
  JavaVMInitArgs arguments{JNI_VERSION_1_8, 2, options, JNI_FALSE};
  void* created = nullptr;
  // The VM goes into the fixture's own vm member, so the destructor destroys it although Create()
  // was never called.
  ASSERT_EQ(library->createJavaVm(&vm, &created, &arguments), JNI_OK);
  env = static_cast<JNIEnv*>(created);

  // The whole record is compared, so one extra line would fail the test. JNI_VERSION_1_8 is
  // 0x00010008, recorded as 0x10008, and the blank inside the second option has to come through
  // unchanged. The record is read before getCreatedJavaVms is called.
  EXPECT_EQ(Record(),
            (RecordLines{"variant plain", std::string("JNI_CreateJavaVM version=0x10008 options=2 "
                                                      "ignoreUnrecognized=0 option0=") +
                                              kClassPathOption + " option1=-Dwith.blank=a b"}));
  JavaVM* found = nullptr;
  jsize count = 0;
  ASSERT_EQ(library->getCreatedJavaVms(&found, 1, &count), JNI_OK);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(found, vm);
}

// One set of arguments that JNI_CreateJavaVM must turn down. optionArray and optionString are
// separate because a count of 1 can go wrong in two ways: with no array at all, or with an array
// whose entry has a null text.
struct RefusedCase {
  const char* what;
  jint version;
  jint optionCount;
  bool optionArray;
  const char* optionString;
  jint expected;
  // Only the final line of the record is compared with this, so lines written before the refusal
  // do not matter.
  const char* lastLine;
};

class RefusedCreateTest : public DoubleTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedCreateTest, RefusesLeavesNoVmAndAllowsAProperCreateAfter) {
  const RefusedCase& refused = GetParam();
  ASSERT_NO_FATAL_FAILURE(Load("returns-at-once"));
  JavaVMOption option{const_cast<char*>(refused.optionString), nullptr};
  JavaVMInitArgs arguments{refused.version, refused.optionCount,
                           refused.optionArray ? &option : nullptr, JNI_TRUE};
  // Both outputs start as non-null junk, so finding them null afterwards proves that the refused
  // call cleared them. The junk pointers are only compared, never followed.
  JavaVM* refusedVm = reinterpret_cast<JavaVM*>(&option);
  void* refusedEnv = &option;
  EXPECT_EQ(library->createJavaVm(&refusedVm, &refusedEnv, &arguments), refused.expected);
  EXPECT_EQ(refusedVm, nullptr);
  EXPECT_EQ(refusedEnv, nullptr);
  RecordLines lines = Record();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), refused.lastLine) << windowstest::Show(lines);
  // Starting at -1 shows that the 0 expected below was written by the call and was not left over.
  jsize count = -1;
  library->getCreatedJavaVms(nullptr, 0, &count);
  EXPECT_EQ(count, 0);

  // A refused create must not use up the one VM a process may have, so an ordinary create has to
  // succeed in the same loaded library. This differs from a create after a destroy, which stays
  // refused.
  ASSERT_NO_FATAL_FAILURE(Create());
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, RefusedCreateTest,
    testing::Values(RefusedCase{"JNI 1.1", JNI_VERSION_1_1, 0, false, nullptr, JNI_EVERSION,
                                "JNI_CreateJavaVM -> JNI_EVERSION"},
                    // The double is a Java 8 runtime.
                    RefusedCase{"JNI 9", JNI_VERSION_9, 0, false, nullptr, JNI_EVERSION,
                                "JNI_CreateJavaVM -> JNI_EVERSION"},
                    RefusedCase{"negative count", JNI_VERSION_1_8, -1, false, nullptr, JNI_EINVAL,
                                "JNI_CreateJavaVM -> JNI_EINVAL"},
                    RefusedCase{"options missing", JNI_VERSION_1_8, 1, false, nullptr, JNI_EINVAL,
                                "JNI_CreateJavaVM -> JNI_EINVAL"},
                    RefusedCase{"null option text", JNI_VERSION_1_8, 1, true, nullptr, JNI_EINVAL,
                                "JNI_CreateJavaVM -> JNI_EINVAL"}));

TEST_F(DoubleTest, CreateFailsScenarioAnswersJniErrAndMakesNoVm) {
  ASSERT_NO_FATAL_FAILURE(Load("create-fails"));
  JavaVMOption option{const_cast<char*>(kClassPathOption), nullptr};
  JavaVMInitArgs arguments{JNI_VERSION_1_8, 1, &option, JNI_TRUE};
  void* created = nullptr;
  // The fixture's vm is passed on purpose: it has to stay null, and then the destructor has
  // nothing to destroy.
  EXPECT_EQ(library->createJavaVm(&vm, &created, &arguments), JNI_ERR);
  EXPECT_EQ(vm, nullptr);
  EXPECT_EQ(created, nullptr);
  EXPECT_EQ(Record(), (RecordLines{"variant plain",
                                   std::string("JNI_CreateJavaVM version=0x10008 options=1 "
                                               "ignoreUnrecognized=1 option0=") +
                                       kClassPathOption,
                                   "JNI_CreateJavaVM -> JNI_ERR (scenario create-fails)"}));
  jsize count = -1;
  library->getCreatedJavaVms(nullptr, 0, &count);
  EXPECT_EQ(count, 0);
}

TEST_F(DoubleTest, OneVmPerProcessAndNoneAfterItIsDestroyed) {
  ASSERT_NO_FATAL_FAILURE(Start("returns-at-once"));
  JavaVMInitArgs arguments{JNI_VERSION_1_8, 0, nullptr, JNI_TRUE};
  JavaVM* second = nullptr;
  void* secondEnv = nullptr;
  // While the first VM lives, the answer is JNI_EEXIST. After Destroy() the same call gets JNI_ERR
  // instead, although the count of VMs is back to 0, so the two refusals can be told apart.
  EXPECT_EQ(library->createJavaVm(&second, &secondEnv, &arguments), JNI_EEXIST);
  EXPECT_EQ(second, nullptr);

  // Going through the fixture's Destroy() also sets its flag, which keeps the destructor from
  // destroying the same VM again.
  ASSERT_NO_FATAL_FAILURE(Destroy());
  jsize count = -1;
  library->getCreatedJavaVms(nullptr, 0, &count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(library->createJavaVm(&second, &secondEnv, &arguments), JNI_ERR);
  EXPECT_EQ(Record().back(), "JNI_CreateJavaVM -> JNI_ERR (destroyed before)");
}

TEST_F(DoubleTest, DefaultInitArgsAnswerForJava8VersionsOnly) {
  ASSERT_NO_FATAL_FAILURE(Load("returns-at-once"));
  JavaVMInitArgs arguments{JNI_VERSION_1_8, 0, nullptr, JNI_FALSE};
  EXPECT_EQ(library->getDefaultInitArgs(&arguments), JNI_OK);
  // Only the version changes between the two calls, so the different answer can come from nothing
  // else.
  arguments.version = JNI_VERSION_10;
  EXPECT_EQ(library->getDefaultInitArgs(&arguments), JNI_EVERSION);
}

}  // namespace
}  // namespace doubletest
