// listen and unlisten on several Java-attached threads, through the
// viewer's class in the real JVM, while notifications (codes 35969 and
// 36069) keep arriving at three viewer windows, each on a window thread the
// JVM never saw. Every notification reaches its window's own procedure
// exactly once, and a listener's handle() at most once, and only a listener
// of that window; nothing hangs; and once every listener has unlistened no
// window is subclassed, notifications reach no listener, and the library
// holds on to none of them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "LocalFrame.h"
#include "LumbrixTest.h"
#include "Watchdog.h"

namespace {

constexpr ULONG_PTR kNotification = 35969;
constexpr ULONG_PTR kOtherNotification = 36069;
constexpr const char* kRecording = "lumbrix/fixtures/RecordingListener";
constexpr LRESULT kAnswer = 4711;

constexpr int kWindows = 3;
constexpr int kListenersPerWindow = 2;
constexpr int kListeningThreads = 3;
// Each listening thread goes on until the senders are done, and makes at
// least this many changes.
constexpr int kLeastChangesPerThread = 500;
constexpr int kSenders = 2;
constexpr int kMessagesPerSender = 3000;
constexpr int kMessages = kSenders * kMessagesPerSender;

// How often the windows' own procedure got each message, by its number.
std::unique_ptr<std::atomic<int>[]> theOwnCalls;

// The payload of message n to window w: "w:n".
std::string Payload(int theWindow, int theMessage) {
  return std::to_string(theWindow) + ":" + std::to_string(theMessage);
}

bool ParsePayload(const std::string& theText, int& theWindow, int& theMessage) {
  std::size_t colon = theText.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == theText.size()) return false;
  char* end = nullptr;
  theWindow = static_cast<int>(std::strtol(theText.c_str(), &end, 10));
  if (end != theText.c_str() + colon) return false;
  theMessage = static_cast<int>(std::strtol(theText.c_str() + colon + 1, &end, 10));
  return *end == '\0' && theMessage >= 0 && theMessage < kMessages;
}

LRESULT CALLBACK CountingProcedure(HWND theWindow, UINT theMessage, WPARAM theWParam,
                                   LPARAM theLParam) {
  if (theMessage != WM_COPYDATA || theLParam == 0) {
    return DefWindowProcA(theWindow, theMessage, theWParam, theLParam);
  }
  const auto& data = *reinterpret_cast<const COPYDATASTRUCT*>(theLParam);
  std::string text(static_cast<const char*>(data.lpData), data.cbData);
  int window = 0;
  int message = 0;
  if (ParsePayload(text, window, message)) ++theOwnCalls[static_cast<std::size_t>(message)];
  return kAnswer;
}

std::string Utf8(const std::u16string& theText) {
  std::string text;
  for (char16_t c : theText) text += static_cast<char>(c);
  return text;
}

class ListenRaceTest : public LumbrixTest {
 protected:
  void SetUp() override {
    LumbrixTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(env->GetJavaVM(&vm), JNI_OK);
    theOwnCalls.reset(new std::atomic<int>[kMessages]());
  }

  void TearDown() override {
    for (jobject listener : listeners) env->DeleteGlobalRef(listener);
    listeners.clear();
    LumbrixTest::TearDown();
  }

  // One attached thread's work: listen or unlisten a random listener, until
  // the senders are done.
  void ChangeListening(unsigned theSeed, const std::atomic<bool>& theSendersDone,
                       std::atomic<long>& theChanges) {
    JNIEnv* threadEnv = nullptr;
    ASSERT_EQ(vm->AttachCurrentThread(reinterpret_cast<void**>(&threadEnv), nullptr), JNI_OK);
    {
      LocalFrame frame(threadEnv, 16);
      LumbrixCalls calls(threadEnv);
      EXPECT_TRUE(calls.loaded());
      std::minstd_rand random(theSeed);
      for (int i = 0; calls.loaded() && (i < kLeastChangesPerThread || !theSendersDone); ++i) {
        ++theChanges;
        jobject listener = listeners[random() % listeners.size()];
        if (random() % 2 == 0) {
          calls.Listen(listener);
        } else {
          calls.Unlisten(listener);
        }
      }
    }
    vm->DetachCurrentThread();
  }

  // One sender's messages, to the windows in turn, both codes.
  void SendNotifications(int theSender, std::atomic<int>& theUnanswered) {
    for (int i = 0; i < kMessagesPerSender; ++i) {
      int message = theSender * kMessagesPerSender + i;
      int window = message % kWindows;
      std::string payload = Payload(window, message);
      DWORD_PTR answer = 0;
      bool sent = SendCopyData(windows[static_cast<std::size_t>(window)],
                               i % 2 == 0 ? kNotification : kOtherNotification, payload.data(),
                               static_cast<DWORD>(payload.size()), &answer);
      if (!sent || static_cast<LRESULT>(answer) != kAnswer) ++theUnanswered;
    }
  }

  JavaVM* vm = nullptr;
  std::vector<std::unique_ptr<st::WindowThread>> threads;
  std::vector<HWND> windows;
  // Global references, kListenersPerWindow for each window in turn.
  std::vector<jobject> listeners;
};

TEST_F(ListenRaceTest, ListenAndUnlistenRaceNotificationsOnSeveralThreads) {
  for (int w = 0; w < kWindows; ++w) {
    threads.push_back(std::make_unique<st::WindowThread>());
    st::WindowOptions options;
    options.title = "viewer canvas " + std::to_string(w);
    options.procedure = CountingProcedure;
    HWND window = threads.back()->Create(options);
    ASSERT_NE(window, nullptr);
    windows.push_back(window);
    jobject canvas = CanvasOf(window);
    ASSERT_NE(canvas, nullptr);
    for (int l = 0; l < kListenersPerWindow; ++l) {
      jobject listener = java->NewListener(kRecording, canvas);
      ASSERT_NE(listener, nullptr);
      listeners.push_back(env->NewGlobalRef(listener));
      env->DeleteLocalRef(listener);
    }
  }

  std::atomic<int> unanswered{0};
  std::atomic<long> changes{0};
  {
    Watchdog watchdog("the listen, unlisten and notification race", std::chrono::seconds(120));
    std::atomic<bool> sendersDone{false};
    std::vector<std::thread> listening;
    for (int t = 0; t < kListeningThreads; ++t) {
      listening.emplace_back([this, t, &sendersDone, &changes] {
        ChangeListening(static_cast<unsigned>(t) + 1, sendersDone, changes);
      });
    }
    std::vector<std::thread> senders;
    for (int s = 0; s < kSenders; ++s) {
      senders.emplace_back([this, s, &unanswered] { SendNotifications(s, unanswered); });
    }
    for (std::thread& sender : senders) sender.join();
    sendersDone = true;
    for (std::thread& thread : listening) thread.join();
  }

  EXPECT_EQ(unanswered.load(), 0) << "notifications lost on their way to the window's procedure";
  int missed = 0;
  int twice = 0;
  for (int m = 0; m < kMessages; ++m) {
    int calls = theOwnCalls[static_cast<std::size_t>(m)].load();
    missed += calls == 0;
    twice += calls > 1;
  }
  EXPECT_EQ(missed, 0) << "messages the windows' own procedure never got";
  EXPECT_EQ(twice, 0) << "messages the windows' own procedure got more than once";

  std::vector<int> handled(kMessages, 0);
  int handledInAll = 0;
  for (std::size_t l = 0; l < listeners.size(); ++l) {
    int listenersWindow = static_cast<int>(l) / kListenersPerWindow;
    for (const std::u16string& received : java->Received(listeners[l])) {
      int window = -1;
      int message = -1;
      ASSERT_TRUE(ParsePayload(Utf8(received), window, message)) << Utf8(received);
      EXPECT_EQ(window, listenersWindow) << "a listener got another window's notification";
      ++handled[static_cast<std::size_t>(message)];
      ++handledInAll;
    }
  }
  int handledTwice = 0;
  for (int count : handled) handledTwice += count > 1;
  EXPECT_EQ(handledTwice, 0) << "notifications handed to listeners more than once";
  std::printf("%d notifications, %d of them handled by a listener; %ld listens and unlistens\n",
              kMessages, handledInAll, changes.load());

  // Every window listened again, then every listener unlistened: nothing
  // of the race is left behind.
  for (int w = 0; w < kWindows; ++w) {
    lumbrix->Listen(listeners[static_cast<std::size_t>(w * kListenersPerWindow)]);
    EXPECT_TRUE(IsSubclassed(windows[static_cast<std::size_t>(w)])) << "window " << w;
  }
  for (jobject listener : listeners) lumbrix->Unlisten(listener);
  std::vector<std::size_t> receivedBefore;
  for (jobject listener : listeners) receivedBefore.push_back(java->Received(listener).size());
  theOwnCalls.reset(new std::atomic<int>[kMessages]());
  for (int w = 0; w < kWindows; ++w) {
    HWND window = windows[static_cast<std::size_t>(w)];
    EXPECT_EQ(ProcedureOf(window), CountingProcedure) << "window " << w << " left subclassed";
    std::string payload = Payload(w, w);
    DWORD_PTR answer = 0;
    ASSERT_TRUE(SendCopyData(window, kNotification, payload.data(),
                             static_cast<DWORD>(payload.size()), &answer));
    EXPECT_EQ(static_cast<LRESULT>(answer), kAnswer);
    EXPECT_EQ(theOwnCalls[static_cast<std::size_t>(w)].load(), 1);
  }
  for (std::size_t l = 0; l < listeners.size(); ++l) {
    EXPECT_EQ(java->Received(listeners[l]).size(), receivedBefore[l])
        << "listener " << l << " still gets notifications";
  }

  // The library keeps no reference to any listener: each can be collected
  // once the test lets go of it.
  std::vector<jobject> weak;
  for (jobject listener : listeners) weak.push_back(env->NewGlobalRef(java->Weakly(listener)));
  for (jobject listener : listeners) env->DeleteGlobalRef(listener);
  listeners.clear();
  for (std::size_t l = 0; l < weak.size(); ++l) {
    LocalFrame frame(env, 8);
    EXPECT_TRUE(java->Collected(weak[l], 10000)) << "listener " << l << " is still held";
    env->DeleteGlobalRef(weak[l]);
  }

  for (int w = 0; w < kWindows; ++w) {
    HWND window = windows[static_cast<std::size_t>(w)];
    threads[static_cast<std::size_t>(w)]->Run([window] { DestroyWindow(window); });
  }
}

}  // namespace
