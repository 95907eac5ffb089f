// main of the waiting scenarios: it blocks until cleanup() has been called
// as often as the scenario says, each call coming from a thread of its own
// as launchsvc's Ctrl-C handler makes them, and gives up after the wait
// limit.
#include "DoubleTest.h"

namespace doubletest {
namespace {

using namespace std::chrono_literals;
using windowstest::RecordLines;

// One press of Ctrl-C as launchsvc answers it.
void CallCleanupAsCtrlC(JavaVM* theVm, jclass theMainClass) {
  std::thread([theVm, theMainClass]() {
    void* attached = nullptr;
    ASSERT_EQ(theVm->AttachCurrentThread(&attached, nullptr), JNI_OK);
    auto* handler = static_cast<JNIEnv*>(attached);
    jmethodID cleanup = handler->GetStaticMethodID(theMainClass, "cleanup", "()V");
    ASSERT_NE(cleanup, nullptr);
    handler->CallStaticVoidMethod(theMainClass, cleanup);
    theVm->DetachCurrentThread();
  }).join();
}

struct WaitCase {
  const char* scenario;
  int cleanups;
};

class WaitingMainTest : public DoubleTest, public testing::WithParamInterface<WaitCase> {};

TEST_P(WaitingMainTest, MainReturnsAfterItsLastCleanupOnly) {
  ASSERT_NO_FATAL_FAILURE(Start(GetParam().scenario));
  auto shell =
      static_cast<jclass>(env->NewGlobalRef(env->FindClass("com/talvik/service/ServiceShell")));
  std::future<void> app = RunAttached(vm, [](JNIEnv* theEnv) {
    CallMainAsLaunchsvc(theEnv, "C:\\root\\config\\TalvikViewerLaunchService.properties");
  });
  for (int press = 1; press <= GetParam().cleanups; ++press) {
    // main must still be waiting (one that does not would be gone at once).
    EXPECT_FALSE(EndsWithin(app, 300ms)) << "main returned before cleanup " << press;
    CallCleanupAsCtrlC(vm, shell);
  }
  ASSERT_TRUE(EndsWithin(app, 10s));

  RecordLines lines = Record();
  EXPECT_EQ(windowstest::CountLines(lines, "cleanup"),
            static_cast<std::size_t>(GetParam().cleanups))
      << windowstest::Show(lines);
  RecordLines tail = RecordFrom("main returns");
  ASSERT_FALSE(tail.empty()) << windowstest::Show(lines);
  EXPECT_EQ(windowstest::CountLines(tail, "cleanup"), 0u) << "main returned before a cleanup\n"
                                                          << windowstest::Show(lines);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, WaitingMainTest,
                         testing::Values(WaitCase{"waits-for-cleanup", 1},
                                         WaitCase{"wait-for-two-cleanups", 2}));

TEST_F(DoubleTest, WaitingMainGivesUpAtTheWaitLimit) {
  variables.Set(L"JVM_DOUBLE_WAIT_MS", L"200");
  ASSERT_NO_FATAL_FAILURE(Start("waits-for-cleanup"));
  std::future<void> app = RunAttached(vm, [](JNIEnv* theEnv) {
    CallMainAsLaunchsvc(theEnv, "C:\\root\\config\\TalvikViewerLaunchService.properties");
  });
  ASSERT_TRUE(EndsWithin(app, 10s));
  RecordLines lines = Record();
  EXPECT_EQ(windowstest::CountLines(lines, "main gave up waiting for cleanup after 200 ms"), 1u)
      << windowstest::Show(lines);
  EXPECT_EQ(windowstest::CountLines(lines, "main returns"), 0u);
}

}  // namespace
}  // namespace doubletest
