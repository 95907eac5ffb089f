// Notifications of the 3D application, sent from the fixture application's
// process to a viewer window of this one that Lumbrix listens on, beyond
// the payload table (the shared suite in tests/suites/lumbrix, run here by
// WineNotificationRig.cpp): a Java thread's own env, listeners that listen
// again or fail, and messages that need no Java.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "CaseName.h"
#include "FixtureApplication.h"
#include "ListenerFixture.h"
#include "PumpThread.h"
#include "ViewerWindow.h"

namespace lumbrixtest {
namespace {

using windowstest::RecordLines;

// The WM_COPYDATA messages the window's own procedure got.
std::vector<ViewerMessage> CopyData(const ViewerWindow& theWindow) {
  // Leaves out the other messages the window recorded, so that the size of the result counts
  // notifications only.
  std::vector<ViewerMessage> found;
  for (const ViewerMessage& message : theWindow.Received()) {
    if (message.message == WM_COPYDATA) found.push_back(message);
  }
  return found;
}

TEST_F(ListenerFixture, NotificationOnAJavaThreadUsesItsEnvAndLeavesItAttached) {
  // Given the VM, the pump thread has an env of its own, and the thread name is what the record
  // shows for calls made on it. The test compares that name to prove that handle() ran there and
  // not on the thread of the test.
  PumpThread pump(jvm.Vm(), "AWT-EventQueue-0");
  ASSERT_NE(pump.Env(), nullptr);
  ViewerWindow viewer(pump);
  jobject listener = ListenerOn(viewer.Handle(), kRecordingListener, "java-thread");
  Listen(listener);
  // Taken after Listen, so the JNI calls of the registration stay out of the lines examined below.
  std::size_t mark = jvm.Mark();

  SendOutcome sent = SendFromFixture(viewer.Handle(), 35969, "on the event thread");

  ASSERT_TRUE(sent.sent) << sent.output;
  EXPECT_EQ(sent.answer, kViewerAnswer);
  RecordLines lines = jvm.Since(mark);
  std::vector<HandleCall> calls = HandleCalls(lines);
  ASSERT_EQ(calls.size(), 1u) << windowstest::Show(lines);
  EXPECT_EQ(calls[0].thread, "AWT-EventQueue-0");
  // 0x10008 is JNI_VERSION_1_8. Asking the VM for the current env has to be the first step, as
  // only the answer tells whether the thread needs attaching. The size check above guarantees that
  // there is a first line.
  EXPECT_EQ(lines.front(), "GetEnv version=0x10008");
  EXPECT_TRUE(windowstest::LinesStartingWith(lines, "AttachCurrentThread").empty())
      << windowstest::Show(lines);
  EXPECT_TRUE(windowstest::LinesStartingWith(lines, "DetachCurrentThread").empty())
      << windowstest::Show(lines);
  // Still attached, with its own env.
  pump.Run([&]() {
    void* current = nullptr;
    // GetEnv answers for the thread that calls it, so this has to run on the pump thread; on the
    // test's thread it would say nothing about a detach.
    EXPECT_EQ(jvm.Vm()->GetEnv(&current, JNI_VERSION_1_8), JNI_OK);
    EXPECT_EQ(current, pump.Env());
  });
  Unlisten(listener);
}

// Listeners of unrelated classes listening on one window in turn: each
// registration looks its listener's handle(String) up once, at its first
// notification, and calls that one; a class without it fails the lookup,
// shown, at every notification.
struct ListenAgainCase {
  const char* what;
  // In listening order. A class may come twice: recording, throwing, recording goes back to the
  // first class to show that the lookup is made anew even then.
  std::vector<const char*> classes;
};

void PrintTo(const ListenAgainCase& theCase, std::ostream* theStream) {
  *theStream << theCase.what;
}

class ListenAgainTest : public ListenerFixture,
                        public testing::WithParamInterface<ListenAgainCase> {};

TEST_P(ListenAgainTest, EachRegistrationLooksUpItsOwnListenersHandleOnce) {
  PumpThread pump(jvm.Vm(), "AWT-EventQueue-0");
  ViewerWindow viewer(pump);
  int registration = 0;
  for (const char* cls : GetParam().classes) {
    // The number tells registrations of the same class apart, so a notification that reached an
    // earlier listener would show up as the wrong tag.
    std::string tag = "listener" + std::to_string(++registration);
    SCOPED_TRACE(tag + " of " + cls);
    jobject listener = ListenerOn(viewer.Handle(), cls, tag);
    Listen(listener);
    std::size_t mark = jvm.Mark();

    // Two notifications are needed to tell a lookup per registration from a lookup per
    // notification: the first gives one GetMethodID line, the second would give two.
    ASSERT_TRUE(SendFromFixture(viewer.Handle(), 35969, "one").sent);
    ASSERT_TRUE(SendFromFixture(viewer.Handle(), 36069, "two").sent);

    RecordLines lines = jvm.Since(mark);
    std::string lookup = std::string("GetMethodID ") + cls + " handle (Ljava/lang/String;)V";
    // Converted to a string so that the class names are compared by content and not by pointer.
    if (std::string(cls) == kSilentListener) {
      EXPECT_TRUE(HandleCalls(lines).empty()) << windowstest::Show(lines);
      // A failed lookup is not remembered: two notifications give two failed lookups, and each
      // error is described once.
      EXPECT_EQ(windowstest::CountLines(lines, lookup + " -> null"), 2u)
          << windowstest::Show(lines);
      EXPECT_EQ(windowstest::CountLines(lines, "ExceptionDescribe java/lang/NoSuchMethodError"), 2u)
          << windowstest::Show(lines);
    } else {
      std::vector<HandleCall> calls = HandleCalls(lines);
      ASSERT_EQ(calls.size(), 2u) << windowstest::Show(lines);
      EXPECT_EQ(calls[0].tag, tag);
      EXPECT_EQ(calls[1].tag, tag);
      // One lookup for two calls, so the method found at the first notification was kept for the
      // second.
      EXPECT_EQ(windowstest::CountLines(lines, lookup), 1u) << windowstest::Show(lines);
    }
    EXPECT_TRUE(windowstest::LinesStartingWith(lines, "warning").empty())
        << windowstest::Show(lines);
    // Has to come before the next round: a window that is already listened on ignores a further
    // listen, and the next listener would never be called.
    Unlisten(listener);
  }
  // The window's own procedure gets every notification whatever the listener did: three classes
  // give 6 messages, two give 4.
  EXPECT_EQ(CopyData(viewer).size(), 2 * GetParam().classes.size());
}

INSTANTIATE_TEST_SUITE_P(Listeners, ListenAgainTest,
                         testing::Values(ListenAgainCase{"recording, throwing, recording",
                                                         {kRecordingListener, kThrowingListener,
                                                          kRecordingListener}},
                                         ListenAgainCase{"without handle, then recording",
                                                         {kSilentListener, kRecordingListener}},
                                         ListenAgainCase{"recording, then without handle",
                                                         {kRecordingListener, kSilentListener}}),
                         NameFromWhat());

// Listeners that do not take a notification as they should: the window
// goes on, and the Java thread is left without a pending exception.
struct FailingListenerCase {
  const char* what;
  const char* listenerClass;
  const char* described;  // the ExceptionDescribe line
  // 0 when the lookup fails and handle() is never entered, 1 when it is entered and then throws.
  std::size_t handleLines;
};

void PrintTo(const FailingListenerCase& theCase, std::ostream* theStream) {
  *theStream << theCase.what;
}

class FailingListenerTest : public ListenerFixture,
                            public testing::WithParamInterface<FailingListenerCase> {};

// Sends two notifications to one registration and expects the failure to be described anew each
// time, so the first failure neither ends the registration nor stays pending.
TEST_P(FailingListenerTest, LeavesTheWindowWorkingAndTheThreadClean) {
  PumpThread pump(jvm.Vm(), "AWT-EventQueue-0");
  ViewerWindow viewer(pump);
  jobject listener = ListenerOn(viewer.Handle(), GetParam().listenerClass, "failing");
  Listen(listener);
  std::size_t mark = jvm.Mark();

  SendOutcome sent = SendFromFixture(viewer.Handle(), 36069, "payload");

  ASSERT_TRUE(sent.sent) << sent.output;
  // The sender still gets the answer of the window's own procedure, so a failure in Java does not
  // show outside the process.
  EXPECT_EQ(sent.answer, kViewerAnswer);
  EXPECT_EQ(CopyData(viewer).size(), 1u);
  RecordLines lines = jvm.Since(mark);
  EXPECT_EQ(HandleCalls(lines).size(), GetParam().handleLines) << windowstest::Show(lines);
  EXPECT_EQ(windowstest::CountLines(lines, GetParam().described), 1u) << windowstest::Show(lines);
  EXPECT_TRUE(windowstest::LinesStartingWith(lines, "warning").empty()) << windowstest::Show(lines);
  // A pending exception belongs to one thread. The check in TearDown looks at the env of the
  // test's thread, so the pump thread has to be asked separately.
  pump.Run([&]() { EXPECT_FALSE(pump.Env()->ExceptionCheck()); });

  // The next notification is handled the same way.
  mark = jvm.Mark();
  ASSERT_TRUE(SendFromFixture(viewer.Handle(), 35969, "again").sent);
  EXPECT_EQ(windowstest::CountLines(jvm.Since(mark), GetParam().described), 1u);
  Unlisten(listener);
}

INSTANTIATE_TEST_SUITE_P(
    Listeners, FailingListenerTest,
    testing::Values(FailingListenerCase{"without handle", kSilentListener,
                                        "ExceptionDescribe java/lang/NoSuchMethodError", 0},
                    FailingListenerCase{"throwing from handle", kThrowingListener,
                                        "ExceptionDescribe java/lang/RuntimeException", 1}),
    NameFromWhat());

// The pump gets no VM here, so a Java call made for one of these messages would first need GetEnv
// or an attach, and the record would show it.
TEST_F(ListenerFixture, MessagesOtherThanWmCopyDataNeedNoJava) {
  PumpThread pump;
  ViewerWindow viewer(pump);
  jobject listener = ListenerOn(viewer.Handle(), kRecordingListener, "quiet");
  Listen(listener);
  std::size_t mark = jvm.Mark();

  DWORD_PTR answer = 0;
  // The return value only tells whether the message was delivered in time; what the window
  // procedure returned arrives in answer.
  ASSERT_NE(SendMessageTimeoutA(viewer.Handle(), kProbeMessage, 17, 0, SMTO_NORMAL, 10000, &answer),
            0);
  EXPECT_EQ(answer, static_cast<DWORD_PTR>(kProbeAnswer));
  ASSERT_NE(
      SendMessageTimeoutA(viewer.Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("a new title"),
                          SMTO_NORMAL, 10000, &answer),
      0);
  char title[64] = {};
  GetWindowTextA(viewer.Handle(), title, sizeof title);
  // Shows that the text took effect, not merely that the message was passed along.
  EXPECT_STREQ(title, "a new title");

  // The record has to be entirely empty, which rules out even a GetEnv for messages that carry no
  // notification.
  EXPECT_TRUE(jvm.Since(mark).empty()) << windowstest::Show(jvm.Since(mark));
  std::vector<ViewerMessage> received = viewer.Received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].message, kProbeMessage);
  EXPECT_EQ(received[0].wParam, 17u);
  EXPECT_EQ(received[1].message, static_cast<UINT>(WM_SETTEXT));
  Unlisten(listener);
}

}  // namespace
}  // namespace lumbrixtest
