// A 3D application that does not answer does not hold the viewer's thread:
// a command to one whose thread has stopped reading messages, or that
// takes longer than the time-out to answer, returns within the time-out
// and a margin, without the message having been processed by then. A
// healthy slow one is waited for.
//
// Under Wine the first case costs the full 5000 ms and the send ends with
// ERROR_TIMEOUT, a thread hung for longer than the hang time-out is given
// up on at once, and a message that timed out is never delivered later
// (Windows delivers it once the thread pumps again). The tests assert what
// both promise; the only timed assertion is the upper bound that turns a
// blocked call into a failure.
#include <gtest/gtest.h>

#include <chrono>

#include "FixtureApplication.h"
#include "JavaObjects.h"
#include "JvmSession.h"
#include "LumbrixLibrary.h"

namespace lumbrixtest {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kApplicationTitle = "Aquarius iNtuition Edition 4.4";
// Lumbrix's time-out is 5000 ms; a call still blocked after this is a
// failure, not a slow machine.
constexpr auto kReturnBound = 10s;

struct Outcome {
  Clock::duration took;
  DWORD error;
};

// update() to the window, timed, with the thread's error after it.
Outcome TimedUpdate(HWND theWindow) {
  JNIEnv* env = JvmSession::The().Env();
  const LumbrixNatives& natives = LumbrixLibrary::The().Natives();
  SetLastError(ERROR_SUCCESS);
  Clock::time_point start = Clock::now();
  natives.update(env, NativeReceiver(env), Handle(theWindow), 0x1234, 800, 600);
  DWORD error = GetLastError();
  return Outcome{Clock::now() - start, error};
}

std::string Seconds(Clock::duration theSpan) {
  return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(theSpan).count()) +
         " ms";
}

TEST(UnresponsiveApplicationTest, ThreadThatJustStoppedPumpingCostsTheTimeOutAtMost) {
  FixtureApplication application({"--top", "Fixture viewer", "--child", kApplicationTitle});
  HWND window = application.Window(kApplicationTitle);
  application.Hang(window, 30000);
  ASSERT_TRUE(application.WaitForLine("hang ", 10s)) << application.StandardError();
  std::size_t mark = application.Mark();

  Outcome outcome = TimedUpdate(window);
  EXPECT_LT(outcome.took, kReturnBound) << Seconds(outcome.took);
  EXPECT_EQ(outcome.error, static_cast<DWORD>(ERROR_TIMEOUT));
  EXPECT_TRUE(application.CopyDataSince(mark).empty());
  EXPECT_TRUE(windowstest::LinesStartingWith(application.Record(), "hang over").empty())
      << "the application pumped again before the call returned";
}

TEST(UnresponsiveApplicationTest, ThreadHungForLongIsGivenUpOnWithinTheTimeOut) {
  FixtureApplication application({"--top", "Fixture viewer", "--child", kApplicationTitle});
  HWND window = application.Window(kApplicationTitle);
  application.Hang(window, 60000);
  ASSERT_TRUE(application.WaitForLine("hang ", 10s)) << application.StandardError();
  // The system calls a thread hung once it has read no message for five
  // seconds.
  ASSERT_TRUE(application.WaitFor([window]() { return IsHungAppWindow(window) != FALSE; }, 20s));
  std::size_t mark = application.Mark();

  Outcome outcome = TimedUpdate(window);
  EXPECT_LT(outcome.took, kReturnBound) << Seconds(outcome.took);
  EXPECT_NE(outcome.error, static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_TRUE(application.CopyDataSince(mark).empty());
}

TEST(UnresponsiveApplicationTest, AnswerSlowerThanTheTimeOutIsNotWaitedFor) {
  // The application gets the message and sleeps 30 s before it answers.
  FixtureApplication application({"--top", "Fixture viewer", "--child", kApplicationTitle}, 30000);
  HWND window = application.Window(kApplicationTitle);
  std::size_t mark = application.Mark();

  Outcome outcome = TimedUpdate(window);
  EXPECT_LT(outcome.took, kReturnBound) << Seconds(outcome.took);
  EXPECT_EQ(outcome.error, static_cast<DWORD>(ERROR_TIMEOUT));
  // Delivered all the same: it is the answer that was not waited for.
  std::vector<ReceivedCopyData> received = application.CopyDataSince(mark);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].code, 35769u);
}

TEST(UnresponsiveApplicationTest, SlowAnswerWithinTheTimeOutIsWaitedFor) {
  FixtureApplication application({"--top", "Fixture viewer", "--child", kApplicationTitle}, 1500);
  HWND window = application.Window(kApplicationTitle);
  std::size_t mark = application.Mark();

  Outcome outcome = TimedUpdate(window);
  EXPECT_LT(outcome.took, kReturnBound) << Seconds(outcome.took);
  // Processed before the call returned.
  EXPECT_EQ(application.CopyDataSince(mark).size(), 1u);
}

TEST(UnresponsiveApplicationTest, ApplicationThatIsGoneCostsNothing) {
  HWND window = nullptr;
  {
    FixtureApplication application({"--top", "Fixture viewer", "--child", kApplicationTitle});
    window = application.Window(kApplicationTitle);
  }
  // The process is killed with its windows; the handle names nothing now.
  ASSERT_FALSE(IsWindow(window));
  Outcome outcome = TimedUpdate(window);
  EXPECT_LT(outcome.took, kReturnBound) << Seconds(outcome.took);
  EXPECT_EQ(outcome.error, static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

}  // namespace
}  // namespace lumbrixtest
