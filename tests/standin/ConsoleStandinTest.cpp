// The console and its control handler chain on the stand-in, with events
// delivered through the test API.
#include <gtest/gtest.h>
#include <unistd.h>

#include <standin_testing.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace st = standin::testing;

// One handler run as the log keeps it: the letter of the handler that ran and the event it was
// given. Equality lets a test compare the whole log, order included, with an expected vector.
struct Call {
  char handler;
  DWORD event;
  bool operator==(const Call& other) const {
    return handler == other.handler && event == other.event;
  }
};

// Guards calls, because handlers append to it from the event's thread while the test's thread
// empties it.
std::mutex callsMutex;
std::vector<Call> calls;

void Record(char handler, DWORD event) {
  std::lock_guard<std::mutex> lock(callsMutex);
  calls.push_back({handler, event});
}

// Empties the log as it returns it, so each check sees only the calls made since the previous one.
std::vector<Call> TakeCalls() {
  std::lock_guard<std::mutex> lock(callsMutex);
  return std::exchange(calls, {});
}

BOOL WINAPI DeclinesA(DWORD event) {
  Record('A', event);
  return FALSE;
}
BOOL WINAPI HandlesB(DWORD event) {
  Record('B', event);
  return TRUE;
}
BOOL WINAPI DeclinesC(DWORD event) {
  Record('C', event);
  return FALSE;
}

// The result of fn, or std::nullopt when it has not returned within the
// limit (a hang then fails the test instead of stopping the run).
template <typename Fn>
std::optional<BOOL> Within(std::chrono::seconds limit, Fn fn) {
  // Shared with the thread below, so the promise outlives this function when the wait gives up
  // first.
  auto result = std::make_shared<std::promise<BOOL>>();
  std::future<BOOL> future = result->get_future();
  // Detached, since joining a thread stuck in fn would bring the hang back. The thread may outlive
  // the caller, so fn must not refer to the caller's locals.
  std::thread([result, fn] { result->set_value(fn()); }).detach();
  if (future.wait_for(limit) != std::future_status::ready) return std::nullopt;
  return future.get();
}

class ConsoleStandinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests count on an empty handler chain and a console being present at their start.
    st::ResetConsole();
    // The log is global to the file, so calls left by an earlier test are dropped here.
    TakeCalls();
  }
  void TearDown() override { st::ResetConsole(); }
};

TEST_F(ConsoleStandinTest, AllocatingNeedsNoConsoleAndFreeingNeedsOne) {
  // A process starts with the console it was run from.
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(AllocConsole());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(FreeConsole());
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(FreeConsole());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(AllocConsole());
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(AllocConsole());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

  // A service starts without one.
  st::SetHasConsole(false);
  // Succeeds only because the flag was just cleared: the console allocated above was never freed.
  EXPECT_TRUE(AllocConsole());
  EXPECT_TRUE(FreeConsole());
}

TEST_F(ConsoleStandinTest, HandlersRunLastRegisteredFirstUntilOneHandlesTheEvent) {
  ASSERT_TRUE(SetConsoleCtrlHandler(DeclinesA, TRUE));
  ASSERT_TRUE(SetConsoleCtrlHandler(HandlesB, TRUE));
  ASSERT_TRUE(SetConsoleCtrlHandler(DeclinesC, TRUE));
  EXPECT_EQ(st::ConsoleCtrlHandlers(),
            (std::vector<PHANDLER_ROUTINE>{DeclinesC, HandlesB, DeclinesA}));
  for (DWORD event :
       {CTRL_C_EVENT, CTRL_BREAK_EVENT, CTRL_CLOSE_EVENT, CTRL_LOGOFF_EVENT, CTRL_SHUTDOWN_EVENT}) {
    EXPECT_TRUE(st::DeliverConsoleEvent(event)) << event;
    // C runs first and declines, B handles, and so A, registered first, is never reached.
    EXPECT_EQ(TakeCalls(), (std::vector<Call>{{'C', event}, {'B', event}})) << event;
  }
}

TEST_F(ConsoleStandinTest, AnEventEveryHandlerDeclinesIsUnhandled) {
  // With no handler registered the event counts as unhandled too.
  EXPECT_FALSE(st::DeliverConsoleEvent(CTRL_C_EVENT));
  EXPECT_TRUE(TakeCalls().empty());

  ASSERT_TRUE(SetConsoleCtrlHandler(DeclinesA, TRUE));
  ASSERT_TRUE(SetConsoleCtrlHandler(DeclinesC, TRUE));
  EXPECT_FALSE(st::DeliverConsoleEvent(CTRL_SHUTDOWN_EVENT));
  EXPECT_EQ(TakeCalls(),
            (std::vector<Call>{{'C', CTRL_SHUTDOWN_EVENT}, {'A', CTRL_SHUTDOWN_EVENT}}));
}

TEST_F(ConsoleStandinTest, RemovingAHandlerTakesItOutOfTheChain) {
  ASSERT_TRUE(SetConsoleCtrlHandler(DeclinesA, TRUE));
  ASSERT_TRUE(SetConsoleCtrlHandler(HandlesB, TRUE));
  ASSERT_TRUE(SetConsoleCtrlHandler(DeclinesC, TRUE));
  EXPECT_TRUE(SetConsoleCtrlHandler(HandlesB, FALSE));
  EXPECT_EQ(st::ConsoleCtrlHandlers(), (std::vector<PHANDLER_ROUTINE>{DeclinesC, DeclinesA}));
  EXPECT_FALSE(st::DeliverConsoleEvent(CTRL_BREAK_EVENT));
  EXPECT_EQ(TakeCalls(), (std::vector<Call>{{'C', CTRL_BREAK_EVENT}, {'A', CTRL_BREAK_EVENT}}));

  SetLastError(ERROR_SUCCESS);
  // B has already left the chain, so a second removal finds nothing and fails.
  EXPECT_FALSE(SetConsoleCtrlHandler(HandlesB, FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  // Registered twice, a handler is in the chain twice and leaves it one
  // removal at a time.
  ASSERT_TRUE(SetConsoleCtrlHandler(DeclinesA, TRUE));
  EXPECT_TRUE(SetConsoleCtrlHandler(DeclinesA, FALSE));
  std::vector<PHANDLER_ROUTINE> handlers = st::ConsoleCtrlHandlers();
  EXPECT_EQ(std::count(handlers.begin(), handlers.end(), DeclinesA), 1);
  EXPECT_TRUE(SetConsoleCtrlHandler(DeclinesA, FALSE));
  EXPECT_EQ(st::ConsoleCtrlHandlers(), (std::vector<PHANDLER_ROUTINE>{DeclinesC}));
}

TEST_F(ConsoleStandinTest, ANullHandlerSetsTheCtrlCFlagWithoutJoiningTheChain) {
  EXPECT_TRUE(SetConsoleCtrlHandler(nullptr, TRUE));
  EXPECT_TRUE(st::ConsoleCtrlHandlers().empty());
  EXPECT_TRUE(SetConsoleCtrlHandler(nullptr, FALSE));
  EXPECT_TRUE(st::ConsoleCtrlHandlers().empty());
}

struct EventThread {
  pid_t id;
  bool fresh;
};
// Needs no lock as long as events are delivered one at a time and the list is read only after the
// deliveries return.
std::vector<EventThread> eventThreads;
// Starts false on every new thread, so an event run on a reused thread would be noted as not
// fresh.
thread_local bool ranAnEventBefore = false;

BOOL WINAPI NotesItsThread(DWORD) {
  eventThreads.push_back({gettid(), !ranAnEventBefore});
  ranAnEventBefore = true;
  return TRUE;
}

TEST_F(ConsoleStandinTest, EachEventRunsOnANewThread) {
  eventThreads.clear();
  ASSERT_TRUE(SetConsoleCtrlHandler(NotesItsThread, TRUE));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(st::DeliverConsoleEvent(CTRL_C_EVENT));
  ASSERT_EQ(eventThreads.size(), 3u);
  for (std::size_t i = 0; i < eventThreads.size(); ++i) {
    EXPECT_TRUE(eventThreads[i].fresh) << i;
    EXPECT_NE(eventThreads[i].id, gettid()) << i;
    if (i > 0) {
      EXPECT_NE(eventThreads[i].id, eventThreads[i - 1].id) << i;
    }
  }
}

// Returns the result of its own removal, so a successful removal also marks the event as handled.
BOOL WINAPI RemovesItself(DWORD event) {
  Record('R', event);
  return SetConsoleCtrlHandler(RemovesItself, FALSE);
}

TEST_F(ConsoleStandinTest, AHandlerMayChangeTheChainWhileItRuns) {
  ASSERT_TRUE(SetConsoleCtrlHandler(DeclinesA, TRUE));
  ASSERT_TRUE(SetConsoleCtrlHandler(RemovesItself, TRUE));
  auto deliver = [] { return st::DeliverConsoleEvent(CTRL_CLOSE_EVENT); };
  // Run under a time limit because a chain locked during delivery would deadlock when the handler
  // removes itself.
  EXPECT_EQ(Within(std::chrono::seconds(30), deliver), std::optional<BOOL>(TRUE));
  EXPECT_EQ(st::ConsoleCtrlHandlers(), (std::vector<PHANDLER_ROUTINE>{DeclinesA}));
  // Only A is left and it declines, so the log ends as R from the first delivery and A from the
  // second.
  EXPECT_EQ(Within(std::chrono::seconds(30), deliver), std::optional<BOOL>(FALSE));
  EXPECT_EQ(TakeCalls(), (std::vector<Call>{{'R', CTRL_CLOSE_EVENT}, {'A', CTRL_CLOSE_EVENT}}));
}

}  // namespace
