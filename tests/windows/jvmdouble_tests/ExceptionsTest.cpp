// Lookups that fail leave the exception a real JVM throws pending: the
// no-shell-class and no-cleanup-method scenarios, methods looked up with the wrong
// kind or signature, and a call made while an exception is pending.
#include <cstdarg>

#include "DoubleTest.h"

namespace doubletest {
namespace {

using namespace std::chrono_literals;
using windowstest::RecordLines;

// Class.getName() of an object's class.
std::u16string ClassNameOf(JNIEnv* theEnv, jobject theObject) {
  // A jclass is itself an object of java.lang.Class, so getName is looked up there and called on
  // cls, not on theObject. The name comes back with dots, unlike the slashes FindClass takes. No
  // exception may be pending here, which is why the tests clear theirs first.
  jclass cls = theEnv->GetObjectClass(theObject);
  jmethodID getName =
      theEnv->GetMethodID(theEnv->FindClass("java/lang/Class"), "getName", "()Ljava/lang/String;");
  return Chars(theEnv, static_cast<jstring>(theEnv->CallObjectMethod(cls, getName)));
}

TEST_F(DoubleTest, ClassMissingLeavesNoClassDefFoundErrorPending) {
  ASSERT_NO_FATAL_FAILURE(Start("no-shell-class"));
  EXPECT_EQ(env->FindClass("com/talvik/service/ServiceShell"), nullptr);
  EXPECT_TRUE(env->ExceptionCheck());
  // The reference has to be fetched before ExceptionClear, since afterwards there is nothing left
  // to fetch. It stays usable once the exception is cleared, and the checks below rely on that.
  jthrowable error = env->ExceptionOccurred();
  ASSERT_NE(error, nullptr);
  env->ExceptionClear();
  EXPECT_FALSE(env->ExceptionCheck());

  EXPECT_EQ(ClassNameOf(env, error), u"java.lang.NoClassDefFoundError");
  // getMessage is looked up on Throwable and called on an object of a subclass. The message keeps
  // the slashes of the name passed to FindClass, while the class name checked above has dots.
  jmethodID getMessage =
      env->GetMethodID(env->FindClass("java/lang/Throwable"), "getMessage", "()Ljava/lang/String;");
  EXPECT_EQ(Chars(env, static_cast<jstring>(env->CallObjectMethod(error, getMessage))),
            u"com/talvik/service/ServiceShell");
  // The rest of the runtime is there.
  EXPECT_NE(env->FindClass("java/lang/String"), nullptr);

  RecordLines lines = Record();
  EXPECT_EQ(windowstest::CountLines(lines, "FindClass com/talvik/service/ServiceShell -> null"),
            1u);
  // No warning may appear, because every lookup after the failed one comes after the clear.
  EXPECT_TRUE(windowstest::LinesStartingWith(lines, "warning").empty()) << windowstest::Show(lines);
}

TEST_F(DoubleTest, NoCleanupScenarioHasMainAndProcInfoButNoCleanup) {
  // Must come before Start(), because Load() fills in ten seconds only when no limit is set. With
  // 200 ms, main ends well inside the ten seconds allowed below.
  variables.Set(L"JVM_DOUBLE_WAIT_MS", L"200");
  ASSERT_NO_FATAL_FAILURE(Start("no-cleanup-method"));
  jclass shell = env->FindClass("com/talvik/service/ServiceShell");
  EXPECT_EQ(env->GetStaticMethodID(shell, "cleanup", "()V"), nullptr);
  jthrowable error = env->ExceptionOccurred();
  ASSERT_NE(error, nullptr);
  // The failed lookup left its error pending; without this, the lookups that follow would run with
  // an exception pending.
  env->ExceptionClear();
  EXPECT_EQ(ClassNameOf(env, error), u"java.lang.NoSuchMethodError");
  EXPECT_NE(env->GetStaticMethodID(shell, "proc_info", "()Ljava/lang/String;"), nullptr);

  // Nothing can ask main to end: it waits out the limit.
  std::future<void> app = RunAttached(vm, [](JNIEnv* theEnv) {
    CallMainAsLaunchsvc(theEnv, "C:\\root\\config\\TalvikViewerLaunchService.properties");
  });
  ASSERT_TRUE(EndsWithin(app, 10s));
  RecordLines lines = Record();
  EXPECT_EQ(windowstest::CountLines(
                lines, "GetStaticMethodID com/talvik/service/ServiceShell cleanup ()V -> null"),
            1u)
      << windowstest::Show(lines);
  EXPECT_EQ(windowstest::CountLines(lines, "main waited out 200 ms"), 1u)
      << windowstest::Show(lines);
}

// One method lookup and whether it must succeed. found decides two things at once: whether the ID
// is non-null and whether an exception is left pending.
struct LookupCase {
  const char* what;
  const char* className;
  const char* name;
  const char* signature;
  bool isStatic;
  bool found;
};

class MethodLookupTest : public DoubleTest, public testing::WithParamInterface<LookupCase> {};

TEST_P(MethodLookupTest, FindsExactlyTheDeclaredAndInheritedMethods) {
  ASSERT_NO_FATAL_FAILURE(Start("returns-at-once"));
  const LookupCase& lookup = GetParam();
  jclass cls = env->FindClass(lookup.className);
  ASSERT_NE(cls, nullptr);
  // GetStaticMethodID and GetMethodID each see one kind of method only, so the same name and
  // signature can be found by one and refused by the other.
  jmethodID method = lookup.isStatic ? env->GetStaticMethodID(cls, lookup.name, lookup.signature)
                                     : env->GetMethodID(cls, lookup.name, lookup.signature);
  EXPECT_EQ(method != nullptr, lookup.found);
  // A hit must leave nothing pending and a miss must leave an exception. For main with ()V, for
  // example, the ID is null, found is false and ExceptionCheck has to be JNI_TRUE.
  EXPECT_EQ(env->ExceptionCheck() == JNI_TRUE, !lookup.found);
  // Clears what a miss left behind before the fixture destroys the VM; after a hit it has nothing
  // to do.
  env->ExceptionClear();
}

// The refused cases each differ from a method that exists in one respect, its kind or its
// signature. The inherited ones ask a subclass for a method declared further up: toString through
// String, getMessage through NoClassDefFoundError.
INSTANTIATE_TEST_SUITE_P(
    Lookups, MethodLookupTest,
    testing::Values(LookupCase{"main", "com/talvik/service/ServiceShell", "main",
                               "([Ljava/lang/String;)V", true, true},
                    LookupCase{"main as instance method", "com/talvik/service/ServiceShell", "main",
                               "([Ljava/lang/String;)V", false, false},
                    LookupCase{"main with another signature", "com/talvik/service/ServiceShell",
                               "main", "()V", true, false},
                    LookupCase{"cleanup", "com/talvik/service/ServiceShell", "cleanup", "()V", true,
                               true},
                    LookupCase{"inherited toString", "java/lang/String", "toString",
                               "()Ljava/lang/String;", false, true},
                    LookupCase{"inherited getMessage", "java/lang/NoClassDefFoundError",
                               "getMessage", "()Ljava/lang/String;", false, true},
                    LookupCase{"toString as static", "java/lang/Object", "toString",
                               "()Ljava/lang/String;", true, false}));

// A va_list can only be made inside a variadic function, so this wrapper exists to reach
// CallObjectMethodV. theResult is the last named parameter, as va_start requires; toString takes
// no arguments, so callers pass nothing after it.
void ToStringWithList(JNIEnv* theEnv, jobject theObject, jmethodID theMethod, jstring* theResult,
                      ...) {
  va_list arguments;
  va_start(arguments, theResult);
  *theResult = static_cast<jstring>(theEnv->CallObjectMethodV(theObject, theMethod, arguments));
  va_end(arguments);
}

TEST_F(DoubleTest, ThrowableMethodsAnswerInEveryCallForm) {
  ASSERT_NO_FATAL_FAILURE(Start("returns-at-once"));
  // Called only for the exception it leaves, which is a handy way to get a Throwable. Its message
  // is the class name asked for, so toString gives java.lang.NoClassDefFoundError, a colon and a
  // blank, then no/such/Type.
  env->FindClass("no/such/Type");
  jthrowable error = env->ExceptionOccurred();
  env->ExceptionClear();
  jclass throwable = env->FindClass("java/lang/Throwable");
  jmethodID toString = env->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
  jmethodID print = env->GetMethodID(throwable, "printStackTrace", "()V");

  jstring viaList = nullptr;
  ToStringWithList(env, error, toString, &viaList);
  EXPECT_EQ(Chars(env, viaList), u"java.lang.NoClassDefFoundError: no/such/Type");
  EXPECT_EQ(Chars(env, static_cast<jstring>(env->CallObjectMethodA(error, toString, nullptr))),
            u"java.lang.NoClassDefFoundError: no/such/Type");
  // Taken from the table to reach the variadic slot itself; the C++ member would pass the call on
  // to CallVoidMethodV, and the CallVoidMethod line counted below would not be written.
  env->functions->CallVoidMethod(env, error, print);
  env->CallVoidMethodA(error, print, nullptr);
  EXPECT_EQ(
      Chars(env, static_cast<jstring>(env->functions->CallObjectMethod(env, error, toString))),
      u"java.lang.NoClassDefFoundError: no/such/Type");

  RecordLines lines = Record();
  // Exactly one V line is expected, from the wrapper. Had the last toString call used the C++
  // member instead of the table, it would have arrived at the V slot as well and made the count 2.
  EXPECT_EQ(windowstest::CountLines(lines,
                                    "CallObjectMethodV java/lang/Throwable.toString()"
                                    "Ljava/lang/String;"),
            1u)
      << windowstest::Show(lines);
  EXPECT_EQ(windowstest::CountLines(lines, "CallVoidMethod java/lang/Throwable.printStackTrace()V"),
            1u);
  EXPECT_EQ(
      windowstest::CountLines(lines, "CallVoidMethodA java/lang/Throwable.printStackTrace()V"), 1u);
}

TEST_F(DoubleTest, ACallWithAnExceptionPendingIsWarnedOfAndDescribeClearsIt) {
  ASSERT_NO_FATAL_FAILURE(Start("returns-at-once"));
  EXPECT_EQ(env->FindClass("java.lang.String"), nullptr);  // dots: not a JNI class name
  // Made on purpose while the error of the line above is pending: the class is still found, and
  // the call is what produces the warning checked below.
  EXPECT_NE(env->FindClass("java/lang/String"), nullptr);
  env->ExceptionDescribe();
  EXPECT_FALSE(env->ExceptionCheck());
  RecordLines lines = Record();
  // The list must hold this single warning. The first FindClass ran with nothing pending, and
  // ExceptionDescribe is one of the calls JNI allows while an exception is pending.
  EXPECT_EQ(windowstest::LinesStartingWith(lines, "warning"),
            (RecordLines{"warning FindClass called with an exception pending"}));
  EXPECT_EQ(windowstest::CountLines(lines, "ExceptionDescribe java/lang/NoClassDefFoundError"), 1u)
      << windowstest::Show(lines);
}

}  // namespace
}  // namespace doubletest
