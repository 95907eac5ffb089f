// The scenarios in which the main class fails launchsvc: no main, main
// throwing, a static initializer that throws, an application thread that
// cannot attach, and a cleanup() that hangs; and the exception functions
// a host inspects a failure with (Throw, IsInstanceOf, getCause), and the
// report of an exception still pending when a thread detaches.
#include <thread>

#include "DoubleTest.h"

namespace doubletest {
namespace {

using namespace std::chrono_literals;
using windowstest::CountLines;
using windowstest::RecordLines;
using windowstest::Show;

std::u16string MessageOf(JNIEnv* theEnv, jthrowable theThrowable) {
  jmethodID getMessage = theEnv->GetMethodID(theEnv->FindClass("java/lang/Throwable"), "getMessage",
                                             "()Ljava/lang/String;");
  return Chars(theEnv, static_cast<jstring>(theEnv->CallObjectMethod(theThrowable, getMessage)));
}

// True for superclasses as well: an ExceptionInInitializerError also passes as a Throwable. A test
// that must tell two related classes apart needs a negative check beside this one.
bool IsA(JNIEnv* theEnv, jobject theObject, const char* theClass) {
  return theEnv->IsInstanceOf(theObject, theEnv->FindClass(theClass)) == JNI_TRUE;
}

TEST_F(DoubleTest, MainMissingHasTheClassWithoutMain) {
  ASSERT_NO_FATAL_FAILURE(Start("no-main-method"));
  jclass shell = env->FindClass("com/talvik/service/ServiceShell");
  ASSERT_NE(shell, nullptr);
  // A failed lookup gives a null ID and leaves the error pending, though the class itself was
  // found.
  EXPECT_EQ(env->GetStaticMethodID(shell, "main", "([Ljava/lang/String;)V"), nullptr);
  jthrowable error = env->ExceptionOccurred();
  // Cleared before IsA, whose FindClass must not run with an exception pending; the reference in
  // error outlives the clear.
  env->ExceptionClear();
  EXPECT_TRUE(IsA(env, error, "java/lang/NoSuchMethodError"));
  // Finding cleanup shows that main alone is missing, not the whole set of static methods.
  EXPECT_NE(env->GetStaticMethodID(shell, "cleanup", "()V"), nullptr);
}

TEST_F(DoubleTest, MainThrowsLeavesItsExceptionPendingAndTheDetachReportsIt) {
  ASSERT_NO_FATAL_FAILURE(Start("throws-from-main"));
  std::future<void> app = RunAttached(vm, [](JNIEnv* theEnv) {
    CallMainAsLaunchsvc(theEnv, "C:\\root\\config\\TalvikViewerLaunchService.properties");
    // The call into main returns normally to native code; its exception shows up only as this
    // thread's pending one.
    jthrowable thrown = theEnv->ExceptionOccurred();
    ASSERT_NE(thrown, nullptr);
    theEnv->ExceptionClear();
    EXPECT_TRUE(IsA(theEnv, thrown, "java/lang/IllegalStateException"));
    EXPECT_EQ(MessageOf(theEnv, thrown), u"thrown by the scenario's main");
    // Pending again for the detach.
    EXPECT_EQ(theEnv->Throw(thrown), JNI_OK);
    EXPECT_TRUE(theEnv->ExceptionCheck());
  });
  // The record is read only after the thread has ended, because the last two lines expected below
  // are written while it detaches.
  ASSERT_TRUE(EndsWithin(app, 10s));

  RecordLines lines = RecordFrom("main args=");
  EXPECT_EQ(CountLines(lines, "main throws java.lang.IllegalStateException"), 1u) << Show(lines);
  EXPECT_EQ(CountLines(lines, "Throw java/lang/IllegalStateException"), 1u) << Show(lines);
  // Guards the index below: size() is unsigned, so with one line size() - 2 would wrap round
  // instead of going negative.
  ASSERT_GE(lines.size(), 2u);
  // The report comes just before the detach line, so the exception is dealt with as part of the
  // detach.
  EXPECT_EQ(lines[lines.size() - 2], "uncaught java/lang/IllegalStateException") << Show(lines);
  EXPECT_EQ(lines.back(), "DetachCurrentThread") << Show(lines);
}

TEST_F(DoubleTest, ClassInitFailsLeavesExceptionInInitializerErrorWithItsCause) {
  ASSERT_NO_FATAL_FAILURE(Start("static-initializer-fails"));
  EXPECT_EQ(env->FindClass("com/talvik/service/ServiceShell"), nullptr);
  jthrowable error = env->ExceptionOccurred();
  ASSERT_NE(error, nullptr);
  env->ExceptionClear();

  EXPECT_TRUE(IsA(env, error, "java/lang/ExceptionInInitializerError"));
  EXPECT_TRUE(IsA(env, error, "java/lang/Throwable"));
  EXPECT_FALSE(IsA(env, error, "java/lang/NoClassDefFoundError"));
  jmethodID getCause = env->GetMethodID(env->FindClass("java/lang/Throwable"), "getCause",
                                        "()Ljava/lang/Throwable;");
  auto cause = static_cast<jthrowable>(env->CallObjectMethod(error, getCause));
  ASSERT_NE(cause, nullptr);
  EXPECT_TRUE(IsA(env, cause, "java/lang/IllegalStateException"));
  EXPECT_EQ(MessageOf(env, cause), u"thrown by the scenario's static initializer");
  EXPECT_EQ(env->CallObjectMethod(cause, getCause), nullptr);
  EXPECT_EQ(CountLines(Record(),
                       "FindClass com/talvik/service/ServiceShell -> null (its static "
                       "initializer threw)"),
            1u)
      << Show(Record());
}

TEST_F(DoubleTest, AttachFailsRefusesAThreadWithAttachArgumentsOnly) {
  ASSERT_NO_FATAL_FAILURE(Start("attach-fails"));
  jint withArguments = JNI_OK;
  jint withoutArguments = JNI_ERR;
  std::thread attaching([&] {
    JavaVMAttachArgs arguments{JNI_VERSION_1_8, nullptr, nullptr};
    void* attached = reinterpret_cast<void*>(1);
    withArguments = vm->AttachCurrentThread(&attached, &arguments);
    EXPECT_EQ(attached, nullptr);
    withoutArguments = vm->AttachCurrentThread(&attached, nullptr);
    if (withoutArguments == JNI_OK) vm->DetachCurrentThread();
  });
  attaching.join();

  EXPECT_EQ(withArguments, JNI_ERR);
  EXPECT_EQ(withoutArguments, JNI_OK);
  EXPECT_EQ(CountLines(Record(),
                       "AttachCurrentThread version=0x10008 name=null group=null -> "
                       "JNI_ERR (scenario attach-fails)"),
            1u)
      << Show(Record());
}

TEST_F(DoubleTest, CleanupHangsUntilTheWaitLimitAndNeverCounts) {
  // Set before Start, since the double reads its variables when the VM is created. 300 ms stays
  // far below the 10 s allowed for each thread, so a thread that overruns is truly stuck.
  variables.Set(L"JVM_DOUBLE_WAIT_MS", L"300");
  ASSERT_NO_FATAL_FAILURE(Start("hangs-in-cleanup"));
  std::future<void> app = RunAttached(vm, [](JNIEnv* theEnv) {
    CallMainAsLaunchsvc(theEnv, "C:\\root\\config\\TalvikViewerLaunchService.properties");
  });
  // cleanup gets a thread of its own because main is still blocking the first one, waiting for it.
  std::future<void> stop = RunAttached(vm, [](JNIEnv* theEnv) {
    jclass shell = theEnv->FindClass("com/talvik/service/ServiceShell");
    theEnv->CallStaticVoidMethod(shell, theEnv->GetStaticMethodID(shell, "cleanup", "()V"));
  });
  ASSERT_TRUE(EndsWithin(stop, 10s));
  ASSERT_TRUE(EndsWithin(app, 10s));

  RecordLines lines = Record();
  EXPECT_EQ(CountLines(lines, "cleanup hangs"), 1u) << Show(lines);
  EXPECT_EQ(CountLines(lines, "cleanup gave up hanging after 300 ms"), 1u) << Show(lines);
  // Whole lines are counted: "cleanup hangs" is in the record once, yet a plain "cleanup" must not
  // be. The hung call therefore does not release main, which runs into its own limit as the next
  // check shows.
  EXPECT_EQ(CountLines(lines, "cleanup"), 0u) << Show(lines);
  EXPECT_EQ(CountLines(lines, "main gave up waiting for cleanup after 300 ms"), 1u) << Show(lines);
}

}  // namespace
}  // namespace doubletest
