// The forwarding procedure beyond the payload table (the shared suite in
// tests/suites/lumbrix, run here by rig/HostNotificationRig.cpp): messages
// that are no notification, listeners that fail, listen again or unlisten
// from handle(), each message still reaching the window's own procedure.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>

#include "CaseName.h"
#include "JvmOutput.h"
#include "LocalFrame.h"
#include "LumbrixTest.h"
#include "Watchdog.h"

namespace {

constexpr ULONG_PTR kNotification = 35969;
constexpr ULONG_PTR kOtherNotification = 36069;
constexpr const char* kRecording = "lumbrix/fixtures/RecordingListener";

class NotificationTest : public LumbrixTest {
 protected:
  // A subclassed viewer window whose own procedure answers 1234.
  HWND ListenedWindow(const char* theListenerClass, jobject& theListener) {
    HWND window = MakeViewerWindow();
    st::SetRecordingResult(window, 1234);
    theListener = java->NewListener(theListenerClass, CanvasOf(window));
    lumbrix->Listen(theListener);
    EXPECT_TRUE(IsSubclassed(window));
    return window;
  }

  // The window's own procedure got exactly this WM_COPYDATA, unchanged.
  static void ExpectPassedOn(HWND window, ULONG_PTR code, DWORD size) {
    auto messages = st::RecordedMessages(window);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, static_cast<UINT>(WM_COPYDATA));
    EXPECT_EQ(messages[0].code, code);
    EXPECT_EQ(messages[0].size, size);
  }
};

// Messages other than WM_COPYDATA with data: to the window's procedure only.
TEST_F(NotificationTest, OtherMessagesGoToTheWindowsProcedureOnly) {
  jobject listener = nullptr;
  HWND window = ListenedWindow(kRecording, listener);
  st::ResetWindowRecords();
  st::SetRecordingResult(window, -9);
  EXPECT_EQ(SendMessageA(window, WM_USER + 7, 11, 22), -9);
  EXPECT_EQ(SendMessageA(window, WM_COPYDATA, 5, 0), -9) << "WM_COPYDATA without data";
  auto messages = st::RecordedMessages(window);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].message, static_cast<UINT>(WM_USER + 7));
  EXPECT_EQ(messages[0].wParam, 11u);
  EXPECT_EQ(messages[0].lParam, 22);
  EXPECT_EQ(messages[1].wParam, 5u);
  EXPECT_TRUE(java->Received(listener).empty());
}

TEST_F(NotificationTest, AListenerWithoutHandleDropsThem) {
  jobject listener = nullptr;
  HWND window = ListenedWindow("lumbrix/fixtures/SilentListener", listener);
  st::ResetWindowRecords();
  st::SetRecordingResult(window, 77);

  DWORD_PTR result = 0;
  ASSERT_TRUE(SendCopyData(window, kNotification, "lost", 4, &result));

  EXPECT_FALSE(env->ExceptionCheck());
  ExpectPassedOn(window, kNotification, 4);
  EXPECT_EQ(result, 77u);
  // The missing method is shown (its stack trace goes to System.err).
  EXPECT_NE(jvm_output::Take().find("Exception in thread \"main\""), std::string::npos);
}

TEST_F(NotificationTest, AThrowingListenerIsClearedAndKeepsListening) {
  jobject listener = nullptr;
  HWND window = ListenedWindow("lumbrix/fixtures/ThrowingListener", listener);
  st::ResetWindowRecords();
  st::SetRecordingResult(window, 5);

  DWORD_PTR result = 0;
  ASSERT_TRUE(SendCopyData(window, kNotification, "one", 3, &result));
  EXPECT_FALSE(env->ExceptionCheck()) << "the listener's exception was left pending";
  ASSERT_TRUE(SendCopyData(window, kOtherNotification, "two", 3, &result));

  EXPECT_EQ(java->Received(listener), (std::vector<std::u16string>{u"one", u"two"}));
  EXPECT_EQ(st::RecordedMessages(window).size(), 2u);
  EXPECT_EQ(result, 5u);
  // Each exception is shown (its stack trace goes to System.err).
  std::string printed = jvm_output::Take();
  std::size_t first = printed.find("Exception in thread \"main\"");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(printed.find("Exception in thread \"main\"", first + 1), std::string::npos);
}

// Every registration calls its own listener's handle(String): listeners of
// unrelated classes on two windows, and a window listened again by a
// listener of another class. One without handle(String) shows its
// NoSuchMethodError at every notification, not only at the first.
TEST_F(NotificationTest, EachRegistrationCallsItsOwnListenersHandle) {
  jobject throwing = nullptr;
  HWND first = ListenedWindow("lumbrix/fixtures/ThrowingListener", throwing);
  jobject silent = nullptr;
  HWND second = ListenedWindow("lumbrix/fixtures/SilentListener", silent);
  ASSERT_TRUE(SendCopyData(first, kNotification, "one", 3));
  ASSERT_TRUE(SendCopyData(second, kNotification, "lost", 4));
  ASSERT_TRUE(SendCopyData(second, kOtherNotification, "lost again", 10));

  lumbrix->Unlisten(throwing);
  jobject recording = java->NewListener(kRecording, CanvasOf(first));
  lumbrix->Listen(recording);
  ASSERT_TRUE(IsSubclassed(first));
  ASSERT_TRUE(SendCopyData(first, kNotification, "two", 3));

  EXPECT_EQ(java->Received(throwing), std::vector<std::u16string>{u"one"});
  EXPECT_EQ(java->Received(recording), std::vector<std::u16string>{u"two"});
  // Each exception is shown (its stack trace goes to System.err): the one
  // thrown by handle("one") and the two missing methods.
  std::string printed = jvm_output::Take();
  const std::string shown = "Exception in thread \"main\"";
  int count = 0;
  for (std::size_t at = printed.find(shown); at != std::string::npos;
       at = printed.find(shown, at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 3) << printed;
}

// A window listened again by a listener of an unrelated class: the new
// registration calls that class's handle(String), or, when it has none,
// drops its notifications with the error shown at each of them, whatever
// the first registration's class had.
struct RelistenCase {
  const char* name;
  const char* first;
  const char* second;
};

void PrintTo(const RelistenCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

class RelistenTest : public NotificationTest, public testing::WithParamInterface<RelistenCase> {};

TEST_P(RelistenTest, TheNewRegistrationCallsItsOwnListenersHandle) {
  constexpr const char* kSilent = "lumbrix/fixtures/SilentListener";
  jobject first = nullptr;
  HWND window = ListenedWindow(GetParam().first, first);
  ASSERT_TRUE(SendCopyData(window, kNotification, "one", 3));
  ASSERT_TRUE(SendCopyData(window, kOtherNotification, "two", 3));
  lumbrix->Unlisten(first);
  jobject second = java->NewListener(GetParam().second, CanvasOf(window));
  lumbrix->Listen(second);
  ASSERT_TRUE(IsSubclassed(window));
  ASSERT_TRUE(SendCopyData(window, kNotification, "three", 5));
  ASSERT_TRUE(SendCopyData(window, kOtherNotification, "four", 4));

  int missing = 0;
  if (std::string(GetParam().first) == kSilent) {
    missing += 2;
  } else {
    EXPECT_EQ(java->Received(first), (std::vector<std::u16string>{u"one", u"two"}));
  }
  if (std::string(GetParam().second) == kSilent) {
    missing += 2;
  } else {
    EXPECT_EQ(java->Received(second), (std::vector<std::u16string>{u"three", u"four"}));
  }
  EXPECT_FALSE(env->ExceptionCheck());
  // Each missing method is shown (its stack trace goes to System.err).
  std::string printed = jvm_output::Take();
  const std::string shown = "Exception in thread \"main\"";
  int count = 0;
  for (std::size_t at = printed.find(shown); at != std::string::npos;
       at = printed.find(shown, at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, missing) << printed;
  lumbrix->Unlisten(second);
}

INSTANTIATE_TEST_SUITE_P(Classes, RelistenTest,
                         testing::Values(RelistenCase{"RecordingThenWithoutHandle", kRecording,
                                                      "lumbrix/fixtures/SilentListener"},
                                         RelistenCase{"WithoutHandleThenRecording",
                                                      "lumbrix/fixtures/SilentListener",
                                                      kRecording}),
                         testsupport::CaseNameFrom<&RelistenCase::name>{});

// handle() unlistens from inside the notification, on the window's thread:
// the test's thread, which the JVM knows, and one the JVM never saw.
TEST_F(NotificationTest, AHandleThatUnlistensDoesNotDeadlock) {
  jobject listener = nullptr;
  HWND window = ListenedWindow("lumbrix/fixtures/SelfRemovingListener", listener);
  st::ResetWindowRecords();
  st::SetRecordingResult(window, 3);
  {
    Watchdog watchdog("a notification whose handle() unlistens", std::chrono::seconds(20));
    DWORD_PTR result = 0;
    ASSERT_TRUE(SendCopyData(window, kNotification, "bye", 3, &result));
    EXPECT_EQ(result, 3u);
  }
  EXPECT_EQ(ProcedureOf(window), st::RecordingWindowProc);
  ASSERT_TRUE(SendCopyData(window, kNotification, "gone", 4));
  EXPECT_EQ(java->Received(listener), std::vector<std::u16string>{u"bye"});
  EXPECT_EQ(st::RecordedMessages(window).size(), 2u);
}

TEST_F(NotificationTest, AHandleThatUnlistensOnAnotherThreadDoesNotDeadlock) {
  st::WindowThread viewerThread;
  st::WindowOptions options;
  options.procedure = st::RecordingWindowProc;
  HWND window = viewerThread.Create(options);
  st::SetRecordingResult(window, 3);
  jobject listener = java->NewListener("lumbrix/fixtures/SelfRemovingListener", CanvasOf(window));
  lumbrix->Listen(listener);
  ASSERT_TRUE(IsSubclassed(window));
  {
    Watchdog watchdog("a notification whose handle() unlistens", std::chrono::seconds(20));
    DWORD_PTR result = 0;
    ASSERT_TRUE(SendCopyData(window, kNotification, "bye", 3, &result));
    EXPECT_EQ(result, 3u);
  }
  EXPECT_EQ(ProcedureOf(window), st::RecordingWindowProc);
  EXPECT_EQ(java->Received(listener), std::vector<std::u16string>{u"bye"});
}

}  // namespace
