// The listener's handle(String) as the forwarding procedure calls it: looked
// up at a registration's first notification and kept, so each registration
// calls its own listener's method, also when the window is listened again
// by a listener of another class; a class without the method fails its
// lookup, shown, at every notification. A registration replaced while one
// of its notifications is in flight keeps its listener until that
// notification ends. Against the stand-in and the JVM double, which sees a
// method called on an object of another class and a deleted global
// reference used, so ThreadSanitizer sees it too.
#include <gtest/gtest.h>

#include <standin_jawt_testing.h>
#include <standin_testing.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "CaseName.h"
#include "InProcessJvm.h"
#include "ListenerRegistry.h"
#include "Subclassing.h"
#include "Watchdog.h"

namespace {

namespace st = standin::testing;

constexpr LRESULT kAnswer = 4343;
constexpr ULONG_PTR kNotification = 35969;

std::atomic<int> theOwnProcedureCalls{0};

LRESULT CALLBACK OwnProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    ++theOwnProcedureCalls;
    return kAnswer;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// A viewer window on a thread of its own, which the JVM never saw, bound to
// a canvas of the double's.
class ListenedWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    journal.Clear();
    st::WindowOptions options;
    options.title = "viewer canvas";
    options.procedure = OwnProcedure;
    window = viewerThread.Create(options);
    ASSERT_NE(window, nullptr);
    canvas = jvm.NewComponent();
    st::BindComponentWindow(env, canvas, window);
    theOwnProcedureCalls = 0;
  }

  void TearDown() override {
    st::UnbindComponentWindow(env, canvas);
    // handle(String) of another class, or a global reference deleted more
    // often than made, aborts the double.
    EXPECT_EQ(journal.Warnings(), std::vector<std::string>{})
        << "a listener used after it was let go, or another misuse of the JNI";
    EXPECT_EQ(jvm.vm().GetHeap().StringsHeld(), 0);
  }

  // A notification from another thread, as the 3D application sends it;
  // true when the window's own procedure answered it.
  bool Notify() {
    char text[] = "slice 12";
    COPYDATASTRUCT data{kNotification, sizeof text - 1, text};
    DWORD_PTR answer = 0;
    LRESULT sent = SendMessageTimeoutA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                       SMTO_NORMAL, 20000, &answer);
    return sent != 0 && static_cast<LRESULT>(answer) == kAnswer;
  }

  // The number of lookups of the class's handle(String), found or not, and
  // of exceptions shown.
  long HandleLookups(const char* theClass) {
    return journal.CountStartingWith(std::string("GetMethodID ") + theClass + " handle ");
  }
  long Described() { return journal.CountStartingWith("ExceptionDescribe "); }

  jnidouble::InProcessJvm& jvm = jnidouble::InProcessJvm::The();
  jnidouble::RecordingJournal& journal = jvm.journal();
  JNIEnv* env = jvm.AttachThisThread();
  st::WindowThread viewerThread;
  HWND window = nullptr;
  jobject canvas = nullptr;
};

// The classes of the listeners that listen on the window in turn.
enum class Listener { kOne, kOther, kWithoutHandle };

struct RelistenCase {
  const char* name;
  std::vector<Listener> listeners;
};

void PrintTo(const RelistenCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

class HandleMethodTest : public ListenedWindowTest,
                         public testing::WithParamInterface<RelistenCase> {
 protected:
  static const char* ClassOf(Listener theListener) {
    switch (theListener) {
      case Listener::kOne: return jnidouble::kListenerClass;
      case Listener::kOther: return jnidouble::kOtherListenerClass;
      case Listener::kWithoutHandle: break;
    }
    return jnidouble::kSilentListenerClass;
  }
};

TEST_P(HandleMethodTest, EachRegistrationLooksUpItsOwnListenersHandleOnce) {
  constexpr int kNotifications = 3;
  int sent = 0;
  for (Listener kind : GetParam().listeners) {
    SCOPED_TRACE(std::to_string(sent / kNotifications + 1) + ". registration");
    const char* cls = ClassOf(kind);
    jobject listener = jvm.NewListener(canvas, cls);
    long lookups = HandleLookups(cls);
    long described = Described();

    lumbrix::Listen(env, listener);
    EXPECT_FALSE(env->ExceptionCheck()) << "listen left an exception for its caller";
    EXPECT_TRUE(lumbrix::TheListenerRegistry().Contains(window));
    for (int i = 0; i < kNotifications; ++i, ++sent) ASSERT_TRUE(Notify());

    bool hasHandle = kind != Listener::kWithoutHandle;
    EXPECT_EQ(jvm.TakeHandled(listener).size(), hasHandle ? kNotifications : 0u);
    EXPECT_EQ(HandleLookups(cls) - lookups, hasHandle ? 1 : kNotifications);
    EXPECT_EQ(Described() - described, hasHandle ? 0 : kNotifications)
        << "every missing method is shown";
    lumbrix::Unlisten(env, listener);
    EXPECT_EQ(jvm.GlobalReferencesTo(listener), 0);
  }
  EXPECT_EQ(theOwnProcedureCalls.load(), sent);
}

INSTANTIATE_TEST_SUITE_P(
    Listeners, HandleMethodTest,
    testing::Values(
        RelistenCase{"OneClass", {Listener::kOne, Listener::kOne}},
        RelistenCase{"AnotherClass", {Listener::kOne, Listener::kOther, Listener::kOne}},
        RelistenCase{"WithoutHandleThenWith", {Listener::kWithoutHandle, Listener::kOne}},
        RelistenCase{"WithThenWithout", {Listener::kOne, Listener::kWithoutHandle}}),
    testsupport::CaseNameFrom<&RelistenCase::name>{});

// Where the registration is replaced while its notification is in flight:
// by handle() itself on the window's thread, or by another thread that
// handle() waits for.
enum class ReplacedOn { kWindowsThread, kAnotherThread };

const char* NameOf(ReplacedOn theWhere) {
  return theWhere == ReplacedOn::kWindowsThread ? "ByHandleItself" : "ByAnotherThread";
}

void PrintTo(ReplacedOn theWhere, std::ostream* theStream) { *theStream << NameOf(theWhere); }

class InFlightTest : public ListenedWindowTest, public testing::WithParamInterface<ReplacedOn> {};

TEST_P(InFlightTest, AReplacedRegistrationKeepsItsListenerUntilTheNotificationEnds) {
  jobject first = jvm.NewListener(canvas, jnidouble::kListenerClass);
  jobject second = jvm.NewListener(canvas, jnidouble::kOtherListenerClass);
  lumbrix::Listen(env, first);
  int heldDuring = -1;
  jvm.OnHandle(first, [&] {
    auto replace = [&](JNIEnv* theEnv) {
      lumbrix::Unlisten(theEnv, first);
      lumbrix::Listen(theEnv, second);
    };
    if (GetParam() == ReplacedOn::kWindowsThread) {
      // On the window's thread, attached for the notification.
      JNIEnv* windowsEnv = nullptr;
      jvm.javaVm()->GetEnv(reinterpret_cast<void**>(&windowsEnv), JNI_VERSION_1_8);
      replace(windowsEnv);
    } else {
      std::thread([&] {
        replace(jvm.AttachThisThread());
        jvm.DetachThisThread();
      }).join();
    }
    heldDuring = jvm.GlobalReferencesTo(first);
  });
  {
    Watchdog watchdog("a notification whose registration is replaced", std::chrono::seconds(20));
    ASSERT_TRUE(Notify());
  }
  EXPECT_EQ(heldDuring, 1) << "let go while its notification was in flight";
  EXPECT_EQ(jvm.GlobalReferencesTo(first), 0) << "not let go when its notification ended";
  EXPECT_EQ(jvm.GlobalReferencesTo(second), 1);

  ASSERT_TRUE(Notify());
  EXPECT_EQ(jvm.TakeHandled(first).size(), 1u);
  EXPECT_EQ(jvm.TakeHandled(second).size(), 1u) << "the new registration's listener";
  lumbrix::Unlisten(env, second);
  EXPECT_EQ(jvm.GlobalReferencesTo(second), 0);
  EXPECT_EQ(theOwnProcedureCalls.load(), 2);
}

INSTANTIATE_TEST_SUITE_P(Replacements, InFlightTest,
                         testing::Values(ReplacedOn::kWindowsThread, ReplacedOn::kAnotherThread),
                         [](const testing::TestParamInfo<ReplacedOn>& theInfo) {
                           return std::string(NameOf(theInfo.param));
                         });

}  // namespace
