// Sent messages in the stand-in: the procedure runs on the window's own
// thread, the sender waits for the answer (answering sends to its own
// windows meanwhile unless SMTO_BLOCK), time-outs and hung owners.
#include <gtest/gtest.h>

#include <standin_testing.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

namespace st = standin::testing;

// Turns a hang into a failure; no test expects to wait this long.
constexpr auto kHangGuard = std::chrono::seconds(20);
// A time-out far longer than any test runs.
constexpr UINT kForever = 600000;

// Blocks a thread until it is opened.
class Gate {
 public:
  void Wait() { itsOpened.wait(); }
  void Open() { itsOpen.set_value(); }

 private:
  std::promise<void> itsOpen;
  std::shared_future<void> itsOpened = itsOpen.get_future().share();
};

// Keeps a window thread busy, away from its queue, until it ends.
class BusyOwner {
 public:
  explicit BusyOwner(st::WindowThread& owner) {
    owner.Start([this] {
      itsStarted.Open();
      itsRelease.Wait();
    });
    itsStarted.Wait();
  }
  ~BusyOwner() { Release(); }
  void Release() {
    if (itsReleased) return;
    itsReleased = true;
    itsRelease.Open();
  }

 private:
  Gate itsStarted;
  Gate itsRelease;
  bool itsReleased = false;
};

class WindowMessageStandinTest : public ::testing::Test {
 protected:
  void SetUp() override { st::ResetWindowRecords(); }
  void TearDown() override { st::ResetWindowRecords(); }

  static st::WindowOptions Recording(bool otherProcess = false) {
    st::WindowOptions options;
    options.title = "receiver";
    options.procedure = st::RecordingWindowProc;
    options.otherProcess = otherProcess;
    return options;
  }
};

TEST_F(WindowMessageStandinTest, OwnThreadsWindowIsCalledDirectly) {
  HWND window = st::CreateTestWindow(Recording());
  st::SetRecordingResult(window, 31);
  DWORD_PTR result = 0;
  EXPECT_NE(SendMessageTimeoutA(window, WM_USER, 5, 6, SMTO_ABORTIFHUNG, 5000, &result), 0);
  EXPECT_EQ(result, 31u);
  EXPECT_EQ(SendMessageA(window, WM_USER, 0, 0), 31);
  auto messages = st::RecordedMessages(window);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].thread, std::this_thread::get_id());
  EXPECT_EQ(messages[0].wParam, 5u);
  EXPECT_EQ(messages[0].lParam, 6);
  DestroyWindow(window);
}

TEST_F(WindowMessageStandinTest, AnotherThreadsWindowRunsOnItsOwner) {
  st::WindowThread owner;
  HWND window = owner.Create(Recording());
  st::SetRecordingResult(window, -7);
  DWORD_PTR result = 0;
  EXPECT_NE(SendMessageTimeoutA(window, WM_USER, 1, 2, SMTO_ABORTIFHUNG, 5000, &result), 0);
  EXPECT_EQ(static_cast<LRESULT>(result), -7);
  EXPECT_NE(SendMessageTimeoutA(window, WM_USER, 1, 2, SMTO_NORMAL, 5000, nullptr), 0);
  auto messages = st::RecordedMessages(window);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].thread, owner.id());
}

// The receiver gets its own copy of the data, nullness and length kept.
TEST_F(WindowMessageStandinTest, CopyDataReachesAnotherThreadAsACopy) {
  st::WindowThread owner;
  HWND window = owner.Create(Recording(true));
  char text[] = "abc\0de";
  struct Case {
    ULONG_PTR code;
    DWORD size;
    PVOID data;
  };
  const Case cases[] = {{1, 6, text}, {2, 0, text}, {3, 0, nullptr}};
  for (const Case& c : cases) {
    COPYDATASTRUCT data{c.code, c.size, c.data};
    SendMessageTimeoutA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, 5000,
                        nullptr);
  }
  auto messages = st::RecordedMessages(window);
  ASSERT_EQ(messages.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(messages[i].code, cases[i].code);
    EXPECT_EQ(messages[i].size, cases[i].size);
    EXPECT_EQ(messages[i].dataIsNull, cases[i].data == nullptr);
    EXPECT_NE(messages[i].lParam, 0);
  }
  EXPECT_EQ(messages[0].data, std::string("abc\0de", 6));
  EXPECT_EQ(messages[1].data, "");
}

TEST_F(WindowMessageStandinTest, AMessageWaitsUntilItsOwnerPumps) {
  HWND window = st::CreateTestWindow(Recording());
  st::SetRecordingResult(window, 5);
  auto answer = std::async(std::launch::async, [&] { return SendMessageA(window, WM_USER, 0, 0); });
  ASSERT_TRUE(st::WaitAndPumpMessage(20000)) << "nothing arrived";
  EXPECT_EQ(answer.get(), 5);
  auto messages = st::RecordedMessages(window);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].thread, std::this_thread::get_id());
  EXPECT_EQ(st::PumpMessages(), 0);
  EXPECT_FALSE(st::WaitAndPumpMessage(0));
  DestroyWindow(window);
}

TEST_F(WindowMessageStandinTest, TimeOutWithdrawsTheMessage) {
  st::WindowThread owner;
  HWND window = owner.Create(Recording());
  BusyOwner busy(owner);

  SetLastError(ERROR_SUCCESS);
  DWORD_PTR result = 77;
  EXPECT_EQ(SendMessageTimeoutA(window, WM_USER, 0, 0, SMTO_NORMAL, 50, &result), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
  EXPECT_EQ(result, 77u);

  busy.Release();
  owner.Run([] {});  // everything queued before has run by now
  EXPECT_TRUE(st::RecordedMessages(window).empty()) << "a timed-out message was delivered";
}

TEST_F(WindowMessageStandinTest, AbortIfHungReturnsAtOnceForAnOwnerThatStoppedLooking) {
  st::SetHungThreshold(0);
  st::WindowThread owner;
  HWND window = owner.Create(Recording());
  BusyOwner busy(owner);

  auto send = std::async(std::launch::async, [&] {
    SetLastError(ERROR_SUCCESS);
    LRESULT sent = SendMessageTimeoutA(window, WM_USER, 0, 0, SMTO_ABORTIFHUNG, kForever, nullptr);
    return std::make_pair(sent, GetLastError());
  });
  bool returned = send.wait_for(kHangGuard) == std::future_status::ready;
  busy.Release();
  ASSERT_TRUE(returned) << "the send waited for a hung owner";
  auto [sent, error] = send.get();
  EXPECT_EQ(sent, 0);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_TIMEOUT));
  owner.Run([] {});
  EXPECT_TRUE(st::RecordedMessages(window).empty());
}

TEST_F(WindowMessageStandinTest, WithoutAbortIfHungTheSendWaitsForABusyOwner) {
  st::SetHungThreshold(0);
  st::WindowThread owner;
  HWND window = owner.Create(Recording());
  st::SetRecordingResult(window, 12);
  BusyOwner busy(owner);

  auto send = std::async(std::launch::async, [&] {
    DWORD_PTR result = 0;
    LRESULT sent = SendMessageTimeoutA(window, WM_USER, 0, 0, SMTO_NORMAL, kForever, &result);
    return std::make_pair(sent, result);
  });
  busy.Release();
  ASSERT_EQ(send.wait_for(kHangGuard), std::future_status::ready);
  auto [sent, result] = send.get();
  EXPECT_NE(sent, 0);
  EXPECT_EQ(result, 12u);
}

TEST_F(WindowMessageStandinTest, AnOwnerWaitingForMessagesIsNeverHung) {
  st::SetHungThreshold(0);
  st::WindowThread owner;
  HWND window = owner.Create(Recording());
  owner.WaitUntilIdle();
  EXPECT_NE(SendMessageTimeoutA(window, WM_USER, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr), 0);
  EXPECT_EQ(st::RecordedMessages(window).size(), 1u);
}

TEST_F(WindowMessageStandinTest, AThreadThatNeverPumpsIsHungOnceTheThresholdPassed) {
  st::SetHungThreshold(0);
  HWND window = st::CreateTestWindow(Recording());
  auto send = std::async(std::launch::async, [&] {
    SetLastError(ERROR_SUCCESS);
    LRESULT sent = SendMessageTimeoutA(window, WM_USER, 0, 0, SMTO_ABORTIFHUNG, kForever, nullptr);
    return std::make_pair(sent, GetLastError());
  });
  ASSERT_EQ(send.wait_for(kHangGuard), std::future_status::ready);
  auto [sent, error] = send.get();
  EXPECT_EQ(sent, 0);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_TIMEOUT));
  EXPECT_EQ(st::PumpMessages(), 0) << "the aborted message was queued";
  DestroyWindow(window);
}

// A procedure on the window thread that sends on to the window in
// theForward and answers its answer plus one, or -1 when that send failed.
HWND theForward = nullptr;
UINT theForwardTimeout = 0;
LRESULT CALLBACK Forwarding(HWND, UINT message, WPARAM, LPARAM) {
  if (message != WM_USER) return 0;
  DWORD_PTR answer = 0;
  if (SendMessageTimeoutA(theForward, WM_USER, 0, 0, SMTO_NORMAL, theForwardTimeout, &answer) ==
      0) {
    return -1;
  }
  return static_cast<LRESULT>(answer) + 1;
}

TEST_F(WindowMessageStandinTest, TheSenderAnswersSendsToItsOwnWindowsWhileItWaits) {
  HWND mine = st::CreateTestWindow(Recording());
  st::SetRecordingResult(mine, 40);
  theForward = mine;
  theForwardTimeout = kForever;
  st::WindowThread other;
  st::WindowOptions options;
  options.procedure = Forwarding;
  HWND theirs = other.Create(options);

  DWORD_PTR result = 0;
  ASSERT_NE(SendMessageTimeoutA(theirs, WM_USER, 0, 0, SMTO_NORMAL, kForever, &result), 0);
  EXPECT_EQ(result, 41u);
  auto messages = st::RecordedMessages(mine);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].thread, std::this_thread::get_id());
  DestroyWindow(mine);
}

TEST_F(WindowMessageStandinTest, WithBlockTheSenderAnswersNothingWhileItWaits) {
  HWND mine = st::CreateTestWindow(Recording());
  theForward = mine;
  theForwardTimeout = 50;
  st::WindowThread other;
  st::WindowOptions options;
  options.procedure = Forwarding;
  HWND theirs = other.Create(options);

  DWORD_PTR result = 0;
  ASSERT_NE(SendMessageTimeoutA(theirs, WM_USER, 0, 0, SMTO_BLOCK, kForever, &result), 0);
  EXPECT_EQ(static_cast<LRESULT>(result), -1) << "the nested send was answered";
  EXPECT_TRUE(st::RecordedMessages(mine).empty());
  EXPECT_EQ(st::PumpMessages(), 0) << "the timed-out nested send stayed queued";
  DestroyWindow(mine);
}

TEST_F(WindowMessageStandinTest, EverySendIsLoggedWithItsFlagsAndTimeOut) {
  HWND window = st::CreateTestWindow(Recording());
  SendMessageTimeoutA(window, WM_USER, 3, 4, SMTO_ABORTIFHUNG | SMTO_BLOCK, 1234, nullptr);
  SendMessageA(window, WM_USER + 1, 0, 0);
  SendMessageW(window, WM_USER + 2, 0, 0);
  auto calls = st::SendCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].window, window);
  EXPECT_EQ(calls[0].message, static_cast<UINT>(WM_USER));
  EXPECT_EQ(calls[0].wParam, 3u);
  EXPECT_EQ(calls[0].lParam, 4);
  EXPECT_TRUE(calls[0].timed);
  EXPECT_EQ(calls[0].flags, static_cast<UINT>(SMTO_ABORTIFHUNG | SMTO_BLOCK));
  EXPECT_EQ(calls[0].timeout, 1234u);
  EXPECT_FALSE(calls[0].wantsResult);
  EXPECT_FALSE(calls[0].unicode);
  EXPECT_FALSE(calls[1].timed);
  EXPECT_EQ(calls[1].message, static_cast<UINT>(WM_USER + 1));
  EXPECT_FALSE(calls[1].unicode);
  EXPECT_FALSE(calls[2].timed);
  EXPECT_EQ(calls[2].message, static_cast<UINT>(WM_USER + 2));
  EXPECT_TRUE(calls[2].unicode);
  DestroyWindow(window);
}

}  // namespace
