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

#include "JniDouble.h"
#include "ListenerRegistry.h"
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

jobject Ref(jni_double::Object* theObject) { return reinterpret_cast<jobject>(theObject); }

// A viewer window on a thread of its own, which the JVM never saw, bound to
// a canvas of the double's.
class ListenedWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    jvm.AttachThisThread();
    st::WindowOptions options;
    options.title = "viewer canvas";
    options.procedure = OwnProcedure;
    window = viewerThread.Create(options);
    ASSERT_NE(window, nullptr);
    canvas = jvm.NewComponent();
    st::BindComponentWindow(env, Ref(canvas), window);
    theOwnProcedureCalls = 0;
  }

  void TearDown() override {
    st::UnbindComponentWindow(env, Ref(canvas));
    EXPECT_EQ(jvm.wrongClassCalls(), 0) << "handle(String) of another class called";
    EXPECT_EQ(jvm.staleReferenceUses(), 0) << "a listener used after it was let go";
    EXPECT_EQ(jvm.extraGlobalRefDeletes(), 0);
    EXPECT_EQ(jvm.liveStrings(), 0);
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

  jni_double::Jvm jvm;
  JNIEnv* env = jvm.env();
  st::WindowThread viewerThread;
  HWND window = nullptr;
  jni_double::Object* canvas = nullptr;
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
  jni_double::Object* ClassOf(Listener theListener) {
    switch (theListener) {
      case Listener::kOne: return &jvm.listenerClass;
      case Listener::kOther: return &jvm.otherListenerClass;
      case Listener::kWithoutHandle: break;
    }
    return &jvm.silentListenerClass;
  }
};

TEST_P(HandleMethodTest, EachRegistrationLooksUpItsOwnListenersHandleOnce) {
  constexpr int kNotifications = 3;
  int sent = 0;
  for (Listener kind : GetParam().listeners) {
    SCOPED_TRACE(std::to_string(sent / kNotifications + 1) + ". registration");
    jni_double::Object* cls = ClassOf(kind);
    jni_double::Object* listener = jvm.NewListener(canvas, cls);
    int lookups = cls->handleLookups.load();
    int described = jvm.described();

    lumbrix::Listen(env, Ref(listener));
    EXPECT_FALSE(env->ExceptionCheck()) << "listen left an exception for its caller";
    EXPECT_TRUE(lumbrix::TheListenerRegistry().Contains(window));
    for (int i = 0; i < kNotifications; ++i, ++sent) ASSERT_TRUE(Notify());

    bool hasHandle = kind != Listener::kWithoutHandle;
    EXPECT_EQ(listener->handled.load(), hasHandle ? kNotifications : 0);
    EXPECT_EQ(cls->handleLookups.load() - lookups, hasHandle ? 1 : kNotifications);
    EXPECT_EQ(jvm.described() - described, hasHandle ? 0 : kNotifications)
        << "every missing method is shown";
    lumbrix::Unlisten(env, Ref(listener));
    EXPECT_EQ(listener->globalRefs.load(), 0);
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
    [](const testing::TestParamInfo<RelistenCase>& theInfo) { return theInfo.param.name; });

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
  jni_double::Object* first = jvm.NewListener(canvas, &jvm.listenerClass);
  jni_double::Object* second = jvm.NewListener(canvas, &jvm.otherListenerClass);
  lumbrix::Listen(env, Ref(first));
  int heldDuring = -1;
  first->onHandle = [&] {
    auto replace = [&] {
      lumbrix::Unlisten(env, Ref(first));
      lumbrix::Listen(env, Ref(second));
    };
    if (GetParam() == ReplacedOn::kWindowsThread) {
      replace();
    } else {
      std::thread(replace).join();
    }
    heldDuring = first->globalRefs.load();
  };
  {
    Watchdog watchdog("a notification whose registration is replaced", std::chrono::seconds(20));
    ASSERT_TRUE(Notify());
  }
  EXPECT_EQ(heldDuring, 1) << "let go while its notification was in flight";
  EXPECT_EQ(first->globalRefs.load(), 0) << "not let go when its notification ended";
  EXPECT_EQ(second->globalRefs.load(), 1);

  ASSERT_TRUE(Notify());
  EXPECT_EQ(first->handled.load(), 1);
  EXPECT_EQ(second->handled.load(), 1) << "the new registration's listener";
  lumbrix::Unlisten(env, Ref(second));
  EXPECT_EQ(second->globalRefs.load(), 0);
  EXPECT_EQ(theOwnProcedureCalls.load(), 2);
}

INSTANTIATE_TEST_SUITE_P(Replacements, InFlightTest,
                         testing::Values(ReplacedOn::kWindowsThread, ReplacedOn::kAnotherThread),
                         [](const testing::TestParamInfo<ReplacedOn>& theInfo) {
                           return std::string(NameOf(theInfo.param));
                         });

}  // namespace
