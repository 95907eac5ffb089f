// A subclassed window's last message, WM_NCDESTROY, ends its registration:
// the listener is let go, and a new window given the same handle can be
// listened to again.
#include <gtest/gtest.h>

#include "LumbrixTest.h"

namespace {

constexpr ULONG_PTR kNotification = 35969;
constexpr const char* kRecording = "lumbrix/fixtures/RecordingListener";

class WindowDestructionTest : public LumbrixTest {};

std::vector<UINT> MessagesOf(HWND window) {
  std::vector<UINT> messages;
  for (const auto& message : st::RecordedMessages(window)) messages.push_back(message.message);
  return messages;
}

TEST_F(WindowDestructionTest, DestroyingTheWindowEndsItsRegistration) {
  HWND window = MakeViewerWindow("first");
  jobject listener = java->NewListener(kRecording, CanvasOf(window));
  lumbrix->Listen(listener);
  ASSERT_TRUE(IsSubclassed(window));
  jobject weak = java->Weakly(listener);
  env->DeleteLocalRef(listener);
  st::ResetWindowRecords();

  ASSERT_TRUE(DestroyWindow(window));

  EXPECT_EQ(MessagesOf(window), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}))
      << "the window's own procedure missed its last messages";
  EXPECT_TRUE(java->Collected(weak, 10000)) << "the registration outlived its window";

  // The system hands the handle out again, to a window of its own.
  st::WindowOptions options;
  options.title = "second";
  options.procedure = st::RecordingWindowProc;
  options.handle = window;
  HWND reused = st::CreateTestWindow(options);
  ASSERT_EQ(reused, window);
  jobject next = java->NewListener(kRecording, CanvasOf(reused));
  lumbrix->Listen(next);

  EXPECT_TRUE(IsSubclassed(reused)) << "a stale registration kept the new window out";
  ASSERT_TRUE(SendCopyData(reused, kNotification, "new", 3));
  EXPECT_EQ(java->Received(next), std::vector<std::u16string>{u"new"});
  DestroyWindow(reused);
}

// Destroyed on a thread the JVM never saw: the registration's release
// attaches it for the moment.
TEST_F(WindowDestructionTest, DestroyedOnAThreadTheJvmNeverSaw) {
  JavaVM* vm = nullptr;
  ASSERT_EQ(env->GetJavaVM(&vm), JNI_OK);
  st::WindowThread thread;
  st::WindowOptions options;
  options.procedure = st::RecordingWindowProc;
  HWND window = thread.Create(options);
  jobject listener = java->NewListener(kRecording, CanvasOf(window));
  lumbrix->Listen(listener);
  ASSERT_TRUE(IsSubclassed(window));
  jobject weak = java->Weakly(listener);
  env->DeleteLocalRef(listener);
  st::ResetWindowRecords();

  jint state = JNI_ERR;
  thread.Run([&] {
    DestroyWindow(window);
    void* threadEnv = nullptr;
    state = vm->GetEnv(&threadEnv, JNI_VERSION_1_8);
  });

  EXPECT_EQ(MessagesOf(window), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
  EXPECT_EQ(state, JNI_EDETACHED);
  EXPECT_TRUE(java->Collected(weak, 10000)) << "the registration outlived its window";
}

}  // namespace
