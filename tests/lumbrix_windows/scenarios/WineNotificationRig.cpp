// The notification suite under Wine: a viewer window on a thread the JVM
// double has never met, a RecordingListener of the double on a canvas the
// jawt double binds to it, and the notification sent from the fixture
// application's process. The double's record shows the Java side: the
// window's thread attached for a notification and detached after it, the
// strings given back, no Java at all for other messages.
#include <cstdlib>

#include "FixtureApplication.h"
#include "ListenerFixture.h"
#include "NotificationSuite.h"
#include "PumpThread.h"
#include "ViewerWindow.h"

namespace lumbrixtest {
namespace {

using lumbrixsuite::LumbrixNotifications;
using lumbrixsuite::Notification;
using lumbrixsuite::NotificationOutcome;
using lumbrixsuite::Received;
using windowstest::RecordLines;

// "0041,00e9" back to the text.
std::u16string TextOfUnits(const std::string& theUnits) {
  std::u16string text;
  for (std::size_t at = 0; at < theUnits.size();) {
    std::size_t end = theUnits.find(',', at);
    if (end == std::string::npos) end = theUnits.size();
    text += static_cast<char16_t>(std::strtoul(theUnits.substr(at, end - at).c_str(), nullptr, 16));
    at = end + 1;
  }
  return text;
}

class WineNotificationRig : public lumbrixsuite::NotificationRig {
 public:
  lumbrixsuite::Rig Kind() const override { return lumbrixsuite::Rig::kWine; }

  void SetUp() override { JawtDoubleLibrary::The().Reset(); }

  void TearDown() override {
    const JawtDoubleLibrary& jawt = JawtDoubleLibrary::The();
    EXPECT_EQ(jawt.Counts().misuses, 0) << jawt.FirstMisuse();
    JNIEnv* env = JvmSession::The().Env();
    EXPECT_FALSE(env->ExceptionCheck());
    env->ExceptionClear();
    jawt.Reset();
  }

  NotificationOutcome Send(const Notification& theNotification) override {
    JvmSession& jvm = JvmSession::The();
    JNIEnv* env = jvm.Env();
    const LumbrixNatives& natives = LumbrixLibrary::The().Natives();
    PumpThread pump;  // a thread the JVM has never met
    ViewerWindow viewer(pump);
    jobject canvas = NewCanvas(env);
    JawtDoubleLibrary::The().Bind(canvas, viewer.Handle());
    jobject listener = NewListener(env, kRecordingListener, canvas, "first");
    natives.listen(env, NativeReceiver(env), listener);
    std::size_t mark = jvm.Mark();

    SendOutcome sent =
        SendFromFixture(viewer.Handle(), theNotification.code, theNotification.bytes);

    NotificationOutcome outcome;
    outcome.sent = sent.sent;
    EXPECT_TRUE(sent.sent) << sent.output;
    outcome.answeredByTheWindow = sent.answer == kViewerAnswer;
    for (const ViewerMessage& message : viewer.Received()) {
      if (message.message != WM_COPYDATA) continue;
      EXPECT_EQ(message.thread, pump.Id());
      outcome.passedOn.push_back(Received{message.code,
                                          static_cast<unsigned long>(message.bytes.size()),
                                          message.bytes, std::nullopt});
    }
    RecordLines lines = jvm.Since(mark);
    for (const HandleCall& call : HandleCalls(lines)) {
      EXPECT_EQ(call.tag, "first");
      EXPECT_NE(call.units, "null");
      outcome.handled.push_back(TextOfUnits(call.units));
    }
    if (!outcome.handled.empty()) {
      // The window's thread is attached for the notification and detached
      // after it.
      EXPECT_EQ(lines.front(), "GetEnv version=0x10008 -> JNI_EDETACHED")
          << windowstest::Show(lines);
      EXPECT_EQ(windowstest::CountLines(lines, "AttachCurrentThread args=null"), 1u);
      EXPECT_EQ(lines.back(), "DetachCurrentThread") << windowstest::Show(lines);
      EXPECT_EQ(windowstest::LinesStartingWith(lines, "NewString").size(),
                windowstest::LinesStartingWith(lines, "DeleteLocalRef java/lang/String").size())
          << windowstest::Show(lines);
    } else {
      // Other messages need no Java at all.
      EXPECT_TRUE(lines.empty()) << windowstest::Show(lines);
    }
    EXPECT_TRUE(windowstest::LinesStartingWith(lines, "warning").empty())
        << windowstest::Show(lines);
    natives.unlisten(env, NativeReceiver(env), listener);
    return outcome;
  }
};

WineNotificationRig theRig;

INSTANTIATE_TEST_SUITE_P(Wine, LumbrixNotifications, testing::Values(&theRig),
                         [](const auto&) { return std::string("FixtureApplication"); });

}  // namespace
}  // namespace lumbrixtest
