// Windows owned by threads other than the test's: the forwarding procedure
// runs on the window's thread, attaching a thread the JVM never saw for the
// one notification only, and leaving an attached thread attached.
#include <gtest/gtest.h>

#include "LumbrixTest.h"

namespace {

constexpr ULONG_PTR kNotification = 35969;
constexpr const char* kRecording = "lumbrix/fixtures/RecordingListener";

class WindowThreadTest : public LumbrixTest {
 protected:
  void SetUp() override {
    LumbrixTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so this one has to stop
    // by itself before it uses env.
    if (HasFatalFailure()) return;
    ASSERT_EQ(env->GetJavaVM(&vm), JNI_OK);
  }

  // What GetEnv answers on the thread.
  jint EnvState(st::WindowThread& thread) {
    // GetEnv reports without attaching, so asking leaves the thread as it was. JNI_ERR remains if
    // the work never ran, and matches neither answer the tests expect.
    jint state = JNI_ERR;
    thread.Run([&] {
      void* threadEnv = nullptr;
      state = vm->GetEnv(&threadEnv, JNI_VERSION_1_8);
    });
    return state;
  }

  // Runs on the test's thread for a window of another one. The check is an EXPECT because ASSERT
  // cannot be used in a function that returns a value.
  HWND ListenedWindowOn(st::WindowThread& thread, jobject& theListener) {
    st::WindowOptions options;
    options.procedure = st::RecordingWindowProc;
    HWND window = thread.Create(options);
    theListener = java->NewListener(kRecording, CanvasOf(window));
    lumbrix->Listen(theListener);
    EXPECT_TRUE(IsSubclassed(window));
    return window;
  }

  JavaVM* vm = nullptr;
};

TEST_F(WindowThreadTest, AThreadTheJvmNeverSawIsAttachedForTheNotificationOnly) {
  st::WindowThread thread;
  ASSERT_EQ(EnvState(thread), JNI_EDETACHED);
  jobject listener = nullptr;
  HWND window = ListenedWindowOn(thread, listener);
  // Drops anything recorded while the window was set up, so the one message counted below is the
  // notification.
  st::ResetWindowRecords();
  // The sender sees this number only if the forwarding procedure passes on the answer of the
  // window's own procedure.
  st::SetRecordingResult(window, 8);

  DWORD_PTR result = 0;
  ASSERT_TRUE(SendCopyData(window, kNotification, "from afar", 9, &result));

  EXPECT_EQ(java->Received(listener), std::vector<std::u16string>{u"from afar"});
  EXPECT_EQ(result, 8u);
  auto messages = st::RecordedMessages(window);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].thread, thread.id());
  EXPECT_EQ(EnvState(thread), JNI_EDETACHED) << "left attached after the notification";

  // The first notification left the thread detached, so this one has to attach it anew.
  ASSERT_TRUE(SendCopyData(window, kNotification, "again", 5));
  EXPECT_EQ(java->Received(listener), (std::vector<std::u16string>{u"from afar", u"again"}));
  EXPECT_EQ(EnvState(thread), JNI_EDETACHED);
}

TEST_F(WindowThreadTest, OtherMessagesOnSuchAThreadReachTheWindow) {
  st::WindowThread thread;
  jobject listener = nullptr;
  HWND window = ListenedWindowOn(thread, listener);
  st::ResetWindowRecords();
  st::SetRecordingResult(window, 21);

  EXPECT_EQ(SendMessageA(window, WM_USER, 1, 2), 21);
  DWORD_PTR result = 0;
  // 1000 is not kNotification, so the listener hears nothing of this WM_COPYDATA; with WM_USER
  // before it, the window records two messages.
  ASSERT_TRUE(SendCopyData(window, 1000, "x", 1, &result));
  EXPECT_EQ(result, 21u);

  EXPECT_EQ(st::RecordedMessages(window).size(), 2u);
  EXPECT_TRUE(java->Received(listener).empty());
  EXPECT_EQ(EnvState(thread), JNI_EDETACHED);
}

TEST_F(WindowThreadTest, AThreadAttachedBeforeStaysAttached) {
  st::WindowThread thread;
  thread.Run([&] {
    JNIEnv* threadEnv = nullptr;
    ASSERT_EQ(vm->AttachCurrentThread(reinterpret_cast<void**>(&threadEnv), nullptr), JNI_OK);
  });
  jobject listener = nullptr;
  HWND window = ListenedWindowOn(thread, listener);

  ASSERT_TRUE(SendCopyData(window, kNotification, "hello", 5));

  EXPECT_EQ(java->Received(listener), std::vector<std::u16string>{u"hello"});
  EXPECT_EQ(EnvState(thread), JNI_OK) << "detached a thread it had not attached";
  // Windows lets only the creating thread destroy a window, and DetachCurrentThread acts on its
  // caller, so both run here.
  thread.Run([&] {
    // The window goes while the thread is still attached; then the thread leaves.
    DestroyWindow(window);
    vm->DetachCurrentThread();
  });
}

}  // namespace
