// listen and unlisten on several threads while the 3D application's
// notifications and other messages keep arriving at the window's thread:
// no notification reaches a listener twice, each reaches it through its
// own class's handle(String) and never after its registration let it go,
// an answered message reached the window's own procedure once, and the
// registration ends in a consistent state with nothing leaked. (A message
// that is under way to Lumbrix's procedure as another thread unlistens
// finds no registration and is answered 0; such messages are counted, not
// failed.) Runs the product's registry and forwarding against the stand-in
// and a JVM double, so ThreadSanitizer sees all of it.
#include <gtest/gtest.h>

#include <standin_jawt_testing.h>
#include <standin_testing.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "InProcessJvm.h"
#include "ListenerRegistry.h"
#include "Subclassing.h"

namespace {

namespace st = standin::testing;

constexpr LRESULT kAnswer = 4242;
constexpr ULONG_PTR kNotification = 35969;
constexpr auto kRunFor = std::chrono::seconds(2);

std::atomic<long> theOwnProcedureCalls{0};

LRESULT CALLBACK OwnProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA || message == WM_USER) {
    ++theOwnProcedureCalls;
    return kAnswer;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

WNDPROC ProcedureOf(HWND window) {
  return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
}

TEST(RegistryRaceTest, ListenAndUnlistenRaceNotifications) {
  jnidouble::InProcessJvm& jvm = jnidouble::InProcessJvm::The();
  JNIEnv* env = jvm.AttachThisThread();
  jvm.journal().Clear();

  st::WindowThread viewerThread;
  st::WindowOptions options;
  options.title = "viewer canvas";
  options.procedure = OwnProcedure;
  HWND window = viewerThread.Create(options);
  jobject canvas = jvm.NewComponent();
  st::BindComponentWindow(env, canvas, window);
  std::vector<jobject> listeners;
  // Of two unrelated classes: each registration must call its own
  // listener's handle(String).
  for (int i = 0; i < 4; ++i) {
    listeners.push_back(jvm.NewListener(
        canvas, i % 2 == 0 ? jnidouble::kListenerClass : jnidouble::kOtherListenerClass));
  }

  std::atomic<bool> stop{false};
  std::atomic<long> sent{0};
  std::atomic<long> unanswered{0};
  std::atomic<long> notifications{0};

  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) {
    threads.emplace_back([&, t] {
      JNIEnv* threadEnv = jvm.AttachThisThread();
      std::minstd_rand random(static_cast<unsigned>(t) + 1);
      while (!stop) {
        jobject listener = listeners[random() % listeners.size()];
        if (random() % 2 == 0) {
          lumbrix::Listen(threadEnv, listener);
        } else {
          lumbrix::Unlisten(threadEnv, listener);
        }
      }
    });
  }
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&, t] {
      char text[] = "progress 50";
      long n = 0;
      while (!stop) {
        DWORD_PTR answer = 0;
        LRESULT delivered;
        if ((n++ + t) % 3 == 0) {
          delivered = SendMessageTimeoutA(window, WM_USER, 1, 2, SMTO_NORMAL, 20000, &answer);
        } else {
          COPYDATASTRUCT data{kNotification, sizeof text - 1, text};
          delivered = SendMessageTimeoutA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                          SMTO_NORMAL, 20000, &answer);
          ++notifications;
        }
        ++sent;
        if (delivered == 0 || static_cast<LRESULT>(answer) != kAnswer) ++unanswered;
      }
    });
  }
  std::this_thread::sleep_for(kRunFor);
  stop = true;
  for (std::thread& thread : threads) thread.join();

  ASSERT_GT(sent.load(), 0);
  std::printf("%ld messages, %ld notifications among them; %ld answered 0\n", sent.load(),
              notifications.load(), unanswered.load());
  EXPECT_EQ(theOwnProcedureCalls.load(), sent.load() - unanswered.load());
  long handled = 0;
  for (jobject listener : listeners) handled += static_cast<long>(jvm.TakeHandled(listener).size());
  EXPECT_LE(handled, notifications.load()) << "notifications reached listeners more than once";
  // A listener's handle(String) of another class aborts the double.
  EXPECT_EQ(jvm.journal().Warnings(), std::vector<std::string>{})
      << "a listener used after its registration let it go, or another misuse of the JNI";

  // Registered exactly when Lumbrix's procedure is in place.
  bool registered = lumbrix::TheListenerRegistry().Contains(window);
  bool subclassed = ProcedureOf(window) == lumbrix::ForwardingWndProc;
  EXPECT_EQ(registered, subclassed) << "registered " << registered << ", subclassed " << subclassed;

  lumbrix::Unlisten(env, listeners[0]);
  EXPECT_EQ(ProcedureOf(window), OwnProcedure) << "the window's own procedure is lost";
  EXPECT_FALSE(lumbrix::TheListenerRegistry().Contains(window));
  DWORD_PTR answer = 0;
  EXPECT_NE(SendMessageTimeoutA(window, WM_USER, 0, 0, SMTO_NORMAL, 20000, &answer), 0);
  EXPECT_EQ(static_cast<LRESULT>(answer), kAnswer);
  // A global reference deleted more often than made aborts the double.
  for (jobject listener : listeners) EXPECT_EQ(jvm.GlobalReferencesTo(listener), 0);
  EXPECT_EQ(jvm.vm().GetHeap().StringsHeld(), 0);
  EXPECT_EQ(jvm.journal().Count("AttachCurrentThread args=null"),
            jvm.journal().Count("DetachCurrentThread"))
      << "the window's thread was left attached";
  bool attached = true;
  viewerThread.Run([&] { attached = jvm.ThisThreadAttached(); });
  EXPECT_FALSE(attached) << "the window's thread was left attached";

  st::UnbindComponentWindow(env, canvas);
  EXPECT_EQ(jvm.GlobalReferencesTo(canvas), 0) << "a drawing surface kept its component";
}

}  // namespace
