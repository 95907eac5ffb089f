// CreateEventA, SetEvent, ResetEvent and a wait on an event as any Win32
// shows them: the stand-in and Wine run the same rows.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Rig.h"

namespace {

// Closes the event at the end of a row.
struct Event {
  // Takes the handle over, null included, so a row can build the event first and check for null
  // after.
  explicit Event(HANDLE theHandle) : handle(theHandle) {}
  // Null is skipped: creation may have failed, or a row may have closed the event itself and set
  // the handle to null.
  ~Event() {
    if (handle != nullptr) CloseHandle(handle);
  }
  // A copy would close the same handle a second time.
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  HANDLE handle;
};

// The event starts unsignaled, so both the poll and the 20 ms wait time out. After one SetEvent
// two waits succeed, because a wait does not use up a manual-reset signal; the INFINITE one would
// hang if it did.
TEST(EventConformanceTest, AManualResetEventStaysSignaledUntilReset) {
  Event event(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  ASSERT_NE(event.handle, nullptr);
  EXPECT_EQ(WaitForSingleObject(event.handle, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(WaitForSingleObject(event.handle, 20), static_cast<DWORD>(WAIT_TIMEOUT));
  ASSERT_TRUE(SetEvent(event.handle));
  EXPECT_EQ(WaitForSingleObject(event.handle, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(WaitForSingleObject(event.handle, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  ASSERT_TRUE(ResetEvent(event.handle));
  EXPECT_EQ(WaitForSingleObject(event.handle, 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

// The event starts signaled. The first wait takes the signal and the second, asking at once, finds
// none.
TEST(EventConformanceTest, AnAutoResetEventEndsOneWait) {
  Event event(CreateEventA(nullptr, FALSE, TRUE, nullptr));
  ASSERT_NE(event.handle, nullptr);
  EXPECT_EQ(WaitForSingleObject(event.handle, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(WaitForSingleObject(event.handle, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  ASSERT_TRUE(SetEvent(event.handle));
  ASSERT_TRUE(SetEvent(event.handle));  // a signal is not counted twice
  EXPECT_EQ(WaitForSingleObject(event.handle, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(WaitForSingleObject(event.handle, 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

// Manual reset keeps the signal, so the wait ends even if the setter runs first; the 20 ms make it
// likely that the wait is already under way.
TEST(EventConformanceTest, SetEventOnAnotherThreadEndsAnUnboundedWait) {
  Event event(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  ASSERT_NE(event.handle, nullptr);
  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    SetEvent(event.handle);
  });
  EXPECT_EQ(WaitForSingleObject(event.handle, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  // Joined before the event goes out of scope, so SetEvent cannot meet a handle already closed.
  setter.join();
}

TEST(EventConformanceTest, AHandleThatIsNoEventIsRefused) {
  Event event(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  ASSERT_NE(event.handle, nullptr);
  // The old value is kept to call with; the member is set to null below so that the destructor
  // does not close it again.
  HANDLE closed = event.handle;
  ASSERT_TRUE(CloseHandle(event.handle));
  event.handle = nullptr;
  // Cleared before each call, so that the code checked after it cannot be a leftover.
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(SetEvent(closed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(ResetEvent(nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// Stand-in only: it emulates no event shared between processes by name; a
// real system makes one.
TEST(EventConformanceTest, ANamedEventIsRefusedByTheStandin) {
  if (!rig::RunsHere(rig::kStandinOnly)) GTEST_SKIP() << "a real system makes named events";
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(CreateEventA(nullptr, TRUE, FALSE, "launchsvc-test-event"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
