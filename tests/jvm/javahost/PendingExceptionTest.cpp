// InspectPendingException in a real JVM: the text it gives of a pending
// exception and its cause, and the exception left pending as it was.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "CaseName.h"
#include "JvmTest.h"
#include "javahost/PendingException.h"

namespace {

struct ExceptionCase {
  const char* name;
  const char* className;  // the pending exception's, in slash form
  const char* message;
  const char* causeClass;  // its cause's; null: none given
  std::string text;        // what InspectPendingException gives
};

void PrintTo(const ExceptionCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

const ExceptionCase kCases[] = {
    {"NoCause", "java/lang/IllegalStateException", "alone", nullptr,
     "java.lang.IllegalStateException: alone"},
    {"Cause", "java/lang/IllegalStateException", "outer", "java/lang/ArithmeticException",
     "java.lang.IllegalStateException: outer, caused by java.lang.ArithmeticException: inner"},
    // Its getCause() gives the exception itself: named once, not again as
    // its own cause.
    {"CauseIsItself", "launchsvc/fixtures/SelfCausedException", "round", nullptr,
     "launchsvc.fixtures.SelfCausedException: round"},
};

class PendingExceptionTest : public JvmTest, public ::testing::WithParamInterface<ExceptionCase> {
 protected:
  // A new theClassName(theMessage), its cause set when theCauseClass is given.
  jthrowable Make(const char* theClassName, const char* theMessage, const char* theCauseClass) {
    jclass cls = env->FindClass(theClassName);
    if (cls == nullptr) return nullptr;
    jmethodID constructor = env->GetMethodID(cls, "<init>", "(Ljava/lang/String;)V");
    if (constructor == nullptr) return nullptr;
    auto thrown =
        static_cast<jthrowable>(env->NewObject(cls, constructor, env->NewStringUTF(theMessage)));
    if (thrown != nullptr && theCauseClass != nullptr) {
      jthrowable cause = Make(theCauseClass, "inner", nullptr);
      jclass throwable = env->FindClass("java/lang/Throwable");
      jmethodID initCause =
          env->GetMethodID(throwable, "initCause", "(Ljava/lang/Throwable;)Ljava/lang/Throwable;");
      env->CallObjectMethod(thrown, initCause, cause);
    }
    return thrown;
  }
};

TEST_P(PendingExceptionTest, GivesItsTextAndLeavesItPending) {
  const ExceptionCase& c = GetParam();
  jthrowable thrown = Make(c.className, c.message, c.causeClass);
  ASSERT_NE(thrown, nullptr);
  ASSERT_FALSE(env->ExceptionCheck());
  ASSERT_EQ(env->Throw(thrown), JNI_OK);

  PendingException pending = InspectPendingException(env);

  EXPECT_TRUE(pending.present);
  EXPECT_FALSE(pending.initializerFailed);
  EXPECT_EQ(pending.text, c.text);
  jthrowable still = env->ExceptionOccurred();
  env->ExceptionClear();
  EXPECT_TRUE(still != nullptr && env->IsSameObject(still, thrown) == JNI_TRUE)
      << "the exception is no longer the one pending";
}

INSTANTIATE_TEST_SUITE_P(Exceptions, PendingExceptionTest, ::testing::ValuesIn(kCases),
                         testsupport::CaseNameFrom<&ExceptionCase::name>{});

}  // namespace
