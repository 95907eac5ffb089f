// listen and unlisten: one registration per window, found through the
// listener's getParent() returning a Component; the window's procedure is
// replaced while registered and given back after.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>

#include "LumbrixTest.h"

namespace {

constexpr ULONG_PTR kNotification = 35969;
constexpr const char* kRecording = "lumbrix/fixtures/RecordingListener";

class ListenerRegistrationTest : public LumbrixTest {
 protected:
  void Notify(HWND window, const char* text) {
    ASSERT_TRUE(SendCopyData(window, kNotification, text, static_cast<DWORD>(std::strlen(text))));
  }
};

TEST_F(ListenerRegistrationTest, ListenSubclassesTheParentsWindow) {
  HWND window = MakeViewerWindow();
  jobject listener = java->NewListener(kRecording, CanvasOf(window));

  lumbrix->Listen(listener);

  EXPECT_TRUE(IsSubclassed(window)) << ProcedureModule(window);
  Notify(window, "ready");
  EXPECT_EQ(java->Received(listener), std::vector<std::u16string>{u"ready"});
  EXPECT_EQ(st::RecordedMessages(window).size(), 1u) << "the window's own procedure missed it";
}

TEST_F(ListenerRegistrationTest, ASecondListenChangesNothing) {
  HWND window = MakeViewerWindow();
  jobject canvas = CanvasOf(window);
  jobject first = java->NewListener(kRecording, canvas);
  jobject second = java->NewListener(kRecording, canvas);
  lumbrix->Listen(first);
  WNDPROC installed = ProcedureOf(window);

  lumbrix->Listen(second);
  lumbrix->Listen(first);

  EXPECT_EQ(ProcedureOf(window), installed);
  Notify(window, "once");
  EXPECT_EQ(java->Received(first), std::vector<std::u16string>{u"once"}) << "not exactly once";
  EXPECT_TRUE(java->Received(second).empty());
  EXPECT_EQ(st::RecordedMessages(window).size(), 1u);

  lumbrix->Unlisten(first);
  EXPECT_EQ(ProcedureOf(window), st::RecordingWindowProc) << "subclassed twice";
}

TEST_F(ListenerRegistrationTest, UnlistenByAnotherObjectWithTheSameParent) {
  HWND window = MakeViewerWindow();
  jobject canvas = CanvasOf(window);
  jobject listener = java->NewListener(kRecording, canvas);
  jobject other = java->NewListener("lumbrix/fixtures/SilentListener", canvas);
  lumbrix->Listen(listener);
  jobject weak = java->Weakly(listener);

  lumbrix->Unlisten(other);

  EXPECT_EQ(ProcedureOf(window), st::RecordingWindowProc);
  Notify(window, "after");
  EXPECT_TRUE(java->Received(listener).empty());
  EXPECT_EQ(st::RecordedMessages(window).size(), 1u);
  env->DeleteLocalRef(listener);
  EXPECT_TRUE(java->Collected(weak, 10000)) << "the registration still holds the listener";
}

TEST_F(ListenerRegistrationTest, ListenAgainAfterUnlisten) {
  HWND window = MakeViewerWindow();
  jobject listener = java->NewListener(kRecording, CanvasOf(window));
  lumbrix->Listen(listener);
  lumbrix->Unlisten(listener);
  lumbrix->Unlisten(listener);  // not registered: nothing happens
  EXPECT_EQ(ProcedureOf(window), st::RecordingWindowProc);

  lumbrix->Listen(listener);

  EXPECT_TRUE(IsSubclassed(window));
  Notify(window, "again");
  EXPECT_EQ(java->Received(listener), std::vector<std::u16string>{u"again"});
}

TEST_F(ListenerRegistrationTest, ListenersOfTwoWindowsAreKeptApart) {
  HWND left = MakeViewerWindow("left");
  HWND right = MakeViewerWindow("right");
  jobject leftListener = java->NewListener(kRecording, CanvasOf(left));
  jobject rightListener = java->NewListener(kRecording, CanvasOf(right));
  lumbrix->Listen(leftListener);
  lumbrix->Listen(rightListener);

  Notify(right, "to the right");
  Notify(left, "to the left");
  lumbrix->Unlisten(leftListener);
  Notify(right, "still right");

  EXPECT_EQ(java->Received(leftListener), std::vector<std::u16string>{u"to the left"});
  EXPECT_EQ(java->Received(rightListener),
            (std::vector<std::u16string>{u"to the right", u"still right"}));
  EXPECT_EQ(ProcedureOf(left), st::RecordingWindowProc);
  EXPECT_TRUE(IsSubclassed(right));
}

// Only a getParent() returning a java.awt.Component will do: AWT's own
// returns a Container, and its lookup failure reaches the Java caller.
TEST_F(ListenerRegistrationTest, OnlyAwtsOwnGetParentThrowsNoSuchMethodErrorToTheCaller) {
  jobject listener = java->NewAwtParentListener();

  jthrowable thrown = java->ListenCatching(lumbrix->object(), listener);

  ASSERT_NE(thrown, nullptr) << "listen threw nothing";
  EXPECT_TRUE(java->IsInstanceOf(thrown, "java/lang/NoSuchMethodError"));
  EXPECT_EQ(java->Handled(listener), 0);
  EXPECT_TRUE(st::SendCalls().empty());
  EXPECT_EQ(st::JawtCallCounts().getAwt, 0) << "went on after the failed lookup";
}

TEST_F(ListenerRegistrationTest, UnlistenWithOnlyAwtsOwnGetParentThrowsToo) {
  jclass listenerClass = env->FindClass("lumbrix/fixtures/AwtParentListener");
  ASSERT_NE(listenerClass, nullptr);
  jobject listener = java->NewAwtParentListener();
  jclass lumbrixClass = env->GetObjectClass(lumbrix->object());
  jmethodID unlisten = env->GetMethodID(lumbrixClass, "unlisten", "(Ljava/lang/Object;)V");
  ASSERT_NE(unlisten, nullptr);

  env->CallVoidMethod(lumbrix->object(), unlisten, listener);

  jthrowable thrown = env->ExceptionOccurred();
  ASSERT_NE(thrown, nullptr);
  env->ExceptionClear();
  EXPECT_TRUE(java->IsInstanceOf(thrown, "java/lang/NoSuchMethodError"));
}

TEST_F(ListenerRegistrationTest, AParentWithoutAWindowRegistersNothing) {
  jobject noWindow = java->NewListener(kRecording, java->NewCanvas());
  jobject noParent = java->NewListener(kRecording, nullptr);
  lumbrix->Listen(noWindow);
  lumbrix->Listen(noParent);
  lumbrix->Unlisten(noWindow);
  lumbrix->Unlisten(noParent);
  EXPECT_TRUE(st::AllRecordedMessages().empty());
}

// The procedure of another process's window cannot be replaced: no
// registration stays behind, and the listener is let go.
TEST_F(ListenerRegistrationTest, AWindowThatCannotBeSubclassedIsNotRegistered) {
  HWND foreign = MakeApplicationWindow("elsewhere");
  jobject listener = java->NewListener(kRecording, CanvasOf(foreign));
  jobject weak = java->Weakly(listener);

  lumbrix->Listen(listener);
  env->DeleteLocalRef(listener);

  EXPECT_TRUE(java->Collected(weak, 10000)) << "a failed registration holds the listener";
}

// Another thread's unlisten gets in between listen publishing its record and
// replacing the procedure: the stand-in starts it at that very point and
// gives it a moment to run. Either outcome would do: registered with
// Lumbrix's procedure in place, or neither; never Lumbrix's procedure
// without a registration, which answers every message with 0 and keeps it
// from the window's own procedure.
TEST_F(ListenerRegistrationTest, AnUnlistenBetweenPublishingAndSubclassingLeavesNoStrayProcedure) {
  HWND window = MakeViewerWindow();
  st::SetRecordingResult(window, 17);
  jobject canvas = CanvasOf(window);
  jobject listener = java->NewListener(kRecording, canvas);
  jobject other = env->NewGlobalRef(java->NewListener(kRecording, canvas));
  JavaVM* vm = nullptr;
  ASSERT_EQ(env->GetJavaVM(&vm), JNI_OK);
  std::future<void> unlisten;
  st::BeforeNextProcedureChange(window, [&] {
    unlisten = std::async(std::launch::async, [vm, other] {
      JNIEnv* otherEnv = nullptr;
      ASSERT_EQ(vm->AttachCurrentThread(reinterpret_cast<void**>(&otherEnv), nullptr), JNI_OK);
      LumbrixCalls(otherEnv).Unlisten(other);
      vm->DetachCurrentThread();
    });
    // Unless listen holds it off, it is done by then.
    unlisten.wait_for(std::chrono::seconds(2));
  });

  lumbrix->Listen(listener);
  ASSERT_TRUE(unlisten.valid()) << "listen replaced no procedure";
  unlisten.wait();
  env->DeleteGlobalRef(other);

  EXPECT_EQ(SendMessageA(window, WM_USER, 0, 0), 17) << "the window's own procedure is cut off";
  EXPECT_EQ(st::RecordedMessages(window).size(), 1u);
  // A listen now would take Lumbrix's procedure for the window's own and
  // call itself without end, so the test puts the window's own back first.
  if (IsSubclassed(window)) {
    lumbrix->Unlisten(listener);
    if (IsSubclassed(window)) {
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(st::RecordingWindowProc));
    }
  }
}

}  // namespace
