// The notification suite on the host: a viewer window of the stand-in's
// window system owned by the test's thread (the JVM's main thread), a
// lumbrix.fixtures.RecordingListener on a canvas bound to it, listened on
// through Java in the real JVM, and the notification sent from the test's
// thread as the 3D application sends it.
#include <standin_jawt_testing.h>
#include <standin_testing.h>

#include <optional>

#include "HostSession.h"
#include "JavaFixtures.h"
#include "LocalFrame.h"
#include "NotificationSuite.h"

namespace st = standin::testing;

namespace {

using lumbrixsuite::LumbrixNotifications;
using lumbrixsuite::Notification;
using lumbrixsuite::NotificationOutcome;
using lumbrixsuite::Received;

// What the window's own procedure answers.
constexpr LRESULT kWindowAnswer = 1234;

class HostNotificationRig : public lumbrixsuite::NotificationRig {
 public:
  lumbrixsuite::Rig Kind() const override { return lumbrixsuite::Rig::kHost; }

  void SetUp() override {
    st::ResetJawtCalls();
    ASSERT_NO_FATAL_FAILURE(itsSession.Begin());
    itsEnv = itsSession.Env();
    itsJava.emplace(itsEnv);
    ASSERT_TRUE(itsJava->loaded());
  }

  void TearDown() override {
    itsJava.reset();
    if (itsEnv != nullptr) st::ClearComponentWindows(itsEnv);
    itsSession.End();
    st::ResetJawtCalls();
  }

  NotificationOutcome Send(const Notification& theNotification) override {
    NotificationOutcome outcome;
    LocalFrame frame(itsEnv, 16);
    EXPECT_TRUE(frame.pushed());
    st::WindowOptions options;
    options.title = "viewer canvas";
    options.procedure = st::RecordingWindowProc;
    HWND window = st::CreateTestWindow(options);
    EXPECT_NE(window, nullptr);
    if (window == nullptr) return outcome;
    jobject canvas = itsJava->NewCanvas();
    EXPECT_NE(canvas, nullptr);
    st::BindComponentWindow(itsEnv, canvas, window);
    jobject listener = itsJava->NewListener("lumbrix/fixtures/RecordingListener", canvas);
    itsSession.Lumbrix().Listen(listener);
    st::ResetWindowRecords();
    st::SetRecordingResult(window, kWindowAnswer);

    COPYDATASTRUCT data{
        theNotification.code, static_cast<DWORD>(theNotification.size),
        theNotification.nullData ? nullptr : const_cast<char*>(theNotification.bytes.data())};
    DWORD_PTR answer = 0;
    outcome.sent = SendMessageTimeoutA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                       SMTO_NORMAL, 20000, &answer) != 0;
    outcome.answeredByTheWindow = answer == static_cast<DWORD_PTR>(kWindowAnswer);
    for (const st::RecordedMessage& message : st::RecordedMessages(window)) {
      EXPECT_EQ(message.message, static_cast<UINT>(WM_COPYDATA));
      outcome.passedOn.push_back(
          Received{message.code, message.size, message.data, message.dataIsNull});
    }
    outcome.handled = itsJava->Received(listener);
    DestroyWindow(window);
    return outcome;
  }

 private:
  HostSession itsSession;
  JNIEnv* itsEnv = nullptr;
  std::optional<JavaFixtures> itsJava;
};

HostNotificationRig theRig;

INSTANTIATE_TEST_SUITE_P(Host, LumbrixNotifications, testing::Values(&theRig),
                         [](const auto&) { return std::string("StandinWindows"); });

}  // namespace
