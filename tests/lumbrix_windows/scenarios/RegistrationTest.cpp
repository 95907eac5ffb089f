// listen and unlisten: the window's procedure and the listener's global
// reference through a registration's life, a second listen for a window,
// the end of the window, listeners that name no window of this process,
// and a handle() that unregisters its own window.
#include <jawt.h>

#include <ostream>

#include "CaseName.h"
#include "FixtureApplication.h"
#include "ListenerFixture.h"
#include "PumpThread.h"
#include "ViewerWindow.h"

namespace lumbrixtest {
namespace {

using windowstest::RecordLines;

using RegistrationTest = ListenerFixture;

// Follows one registration from start to end. The window procedure and the global reference are
// checked together, because a registration has to change both and undo both.
TEST_F(RegistrationTest, UnlistenPutsTheWindowsOwnProcedureBack) {
  PumpThread pump;
  ViewerWindow viewer(pump);
  jobject listener = ListenerOn(viewer.Handle(), kRecordingListener, "first");
  // Read before Listen, as this is the value that Unlisten must restore.
  LONG_PTR original = Procedure(viewer.Handle());
  std::size_t mark = jvm.Mark();

  Listen(listener);
  EXPECT_NE(Procedure(viewer.Handle()), original);
  EXPECT_EQ(NewGlobalRefs(mark, kRecordingListener, "first"), 1u);
  ASSERT_TRUE(SendFromFixture(viewer.Handle(), 35969, "while listened").sent);
  EXPECT_EQ(HandleCalls(jvm.Since(mark)).size(), 1u);

  Unlisten(listener);
  EXPECT_EQ(Procedure(viewer.Handle()), original);
  EXPECT_EQ(DeleteGlobalRefs(mark, kRecordingListener, "first"), 1u);

  // Notifications go on reaching the window, and no listener any more.
  std::size_t after = jvm.Mark();
  SendOutcome sent = SendFromFixture(viewer.Handle(), 35969, "after unlisten");
  ASSERT_TRUE(sent.sent) << sent.output;
  EXPECT_EQ(sent.answer, kViewerAnswer);
  // Stronger than finding no handle() call: once the procedure is back, a notification causes no
  // JNI traffic at all.
  EXPECT_TRUE(jvm.Since(after).empty()) << windowstest::Show(jvm.Since(after));
  // One message from the time of listening and one from after it: the listener never keeps a
  // notification from the window.
  EXPECT_EQ(viewer.Received().size(), 2u);
}

TEST_F(RegistrationTest, SecondListenForTheWindowChangesNothing) {
  PumpThread pump;
  ViewerWindow viewer(pump);
  jobject first = ListenerOn(viewer.Handle(), kRecordingListener, "first");
  jobject second = ListenerOn(viewer.Handle(), kRecordingListener, "second");
  std::size_t mark = jvm.Mark();
  Listen(first);
  // The replaced procedure, not the original. If a second listen replaced it again, the chain
  // would hold Lumbrix's procedure twice and a notification could be handled twice.
  LONG_PTR listened = Procedure(viewer.Handle());

  // Tries both repeats, the same listener and another one on the same window. Neither may take a
  // further reference or displace the first.
  Listen(first);
  Listen(second);
  EXPECT_EQ(Procedure(viewer.Handle()), listened);
  EXPECT_EQ(NewGlobalRefs(mark, kRecordingListener, "first"), 1u);
  EXPECT_EQ(NewGlobalRefs(mark, kRecordingListener, "second"), 0u);

  ASSERT_TRUE(SendFromFixture(viewer.Handle(), 36069, "once").sent);
  std::vector<HandleCall> calls = HandleCalls(jvm.Since(mark));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].tag, "first");
  EXPECT_EQ(viewer.Received().size(), 1u);

  Unlisten(first);
  // The second unlisten finds no registration; releasing again would show as 2 deletions in the
  // check below.
  Unlisten(first);
  EXPECT_EQ(DeleteGlobalRefs(mark, kRecordingListener, "first"), 1u);
}

// The procedure must stay the same and no reference may be given back, since none was taken.
TEST_F(RegistrationTest, UnlistenWithoutListenDoesNothing) {
  PumpThread pump;
  ViewerWindow viewer(pump);
  jobject listener = ListenerOn(viewer.Handle(), kRecordingListener, "never");
  LONG_PTR original = Procedure(viewer.Handle());
  std::size_t mark = jvm.Mark();
  Unlisten(listener);
  EXPECT_EQ(Procedure(viewer.Handle()), original);
  EXPECT_EQ(DeleteGlobalRefs(mark, kRecordingListener, "never"), 0u);
}

TEST_F(RegistrationTest, EndOfTheWindowReleasesTheListener) {
  PumpThread pump;
  std::size_t mark = jvm.Mark();
  // Made by hand instead of through ListenerOn because the test needs the canvas again later, to
  // bind it to a second window.
  jobject canvas = NewCanvas(env);
  jobject listener = NewListener(env, kRecordingListener, canvas, "ended");
  {
    ViewerWindow viewer(pump);
    jawt.Bind(canvas, viewer.Handle());
    Listen(listener);
    // There is no Unlisten before this, so the one deletion expected below can come only from the
    // end of the window.
    viewer.Destroy();
  }
  EXPECT_EQ(NewGlobalRefs(mark, kRecordingListener, "ended"), 1u);
  EXPECT_EQ(DeleteGlobalRefs(mark, kRecordingListener, "ended"), 1u);

  // The listener's component gets a new window, which can be listened on.
  ViewerWindow next(pump);
  // The same canvas now names another window. If the ended registration were still in the way, the
  // Listen below would not change the procedure of the new window.
  jawt.Bind(canvas, next.Handle());
  LONG_PTR original = Procedure(next.Handle());
  Listen(listener);
  EXPECT_NE(Procedure(next.Handle()), original);
  std::size_t before = jvm.Mark();
  ASSERT_TRUE(SendFromFixture(next.Handle(), 35969, "new window").sent);
  EXPECT_EQ(HandleCalls(jvm.Since(before)).size(), 1u);
  Unlisten(listener);
  EXPECT_EQ(Procedure(next.Handle()), original);
  // Counted from the first mark: one release at the end of the first window and one from this
  // Unlisten.
  EXPECT_EQ(DeleteGlobalRefs(mark, kRecordingListener, "ended"), 2u);
}

// Listeners whose window cannot be found: nothing is registered.
struct NoWindowCase {
  const char* what;
  enum class Kind { kNoGetParent, kNullParent, kUnboundParent, kLockError, kAwtRefused } kind;
  // Of the five cases only the missing getParent sets this; the others must return to Java without
  // an exception.
  bool exceptionLeft;  // NoSuchMethodError pending for the Java caller
};

void PrintTo(const NoWindowCase& theCase, std::ostream* theStream) { *theStream << theCase.what; }

class ListenerWithoutWindowTest : public ListenerFixture,
                                  public testing::WithParamInterface<NoWindowCase> {};

TEST_P(ListenerWithoutWindowTest, RegistersNothing) {
  using Kind = NoWindowCase::Kind;
  PumpThread pump;
  // Present in every case, though only two bind it. Its procedure shows that no window was
  // touched, and it receives the notification sent at the end.
  ViewerWindow viewer(pump);
  jobject canvas = NewCanvas(env);
  jobject listener = nullptr;
  switch (GetParam().kind) {
    case Kind::kNoGetParent: listener = NewParentlessListener(env, "lost"); break;
    case Kind::kNullParent: listener = NewListener(env, kRecordingListener, nullptr, "lost"); break;
    case Kind::kUnboundParent:
      listener = NewListener(env, kRecordingListener, canvas, "lost");
      break;
    case Kind::kLockError:
      jawt.Bind(canvas, viewer.Handle(), JAWT_LOCK_ERROR);
      listener = NewListener(env, kRecordingListener, canvas, "lost");
      break;
    case Kind::kAwtRefused:
      jawt.Bind(canvas, viewer.Handle());
      // The canvas is bound here too, so the refusal alone keeps the window from being found.
      jawt.RefuseAwt(true);
      listener = NewListener(env, kRecordingListener, canvas, "lost");
      break;
  }
  LONG_PTR original = Procedure(viewer.Handle());
  std::size_t mark = jvm.Mark();

  Listen(listener);

  EXPECT_EQ(env->ExceptionCheck() == JNI_TRUE, GetParam().exceptionLeft);
  // The exception has to go before more JNI calls are made, and TearDown would report it as a
  // failure.
  env->ExceptionClear();
  EXPECT_EQ(Procedure(viewer.Handle()), original);
  RecordLines lines = jvm.Since(mark);
  // Searched without a class or tag, so a reference taken for any object at all would be noticed.
  EXPECT_TRUE(windowstest::LinesStartingWith(lines, "NewGlobalRef").empty())
      << windowstest::Show(lines);
  ASSERT_TRUE(SendFromFixture(viewer.Handle(), 35969, "nobody listens").sent);
  EXPECT_TRUE(HandleCalls(jvm.Since(mark)).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Listeners, ListenerWithoutWindowTest,
    testing::Values(NoWindowCase{"without getParent", NoWindowCase::Kind::kNoGetParent, true},
                    NoWindowCase{"with a null parent", NoWindowCase::Kind::kNullParent, false},
                    NoWindowCase{"parent without a surface", NoWindowCase::Kind::kUnboundParent,
                                 false},
                    NoWindowCase{"parent whose surface cannot be locked",
                                 NoWindowCase::Kind::kLockError, false},
                    NoWindowCase{"AWT refused", NoWindowCase::Kind::kAwtRefused, false}),
    NameFromWhat());

// Windows does not let a process replace the window procedure of another process's window, so the
// attempt fails after the window was found. This covers the way back out of a half-made
// registration.
TEST_F(RegistrationTest, WindowOfAnotherProcessIsLeftAlone) {
  FixtureApplication application({"--top", "Fixture viewer"});
  HWND foreign = application.Window("Fixture viewer");
  jobject listener = ListenerOn(foreign, kRecordingListener, "foreign");
  std::size_t mark = jvm.Mark();

  Listen(listener);
  // Taken for the registration, given back when the window would not take
  // the procedure.
  EXPECT_EQ(NewGlobalRefs(mark, kRecordingListener, "foreign"), 1u);
  EXPECT_EQ(DeleteGlobalRefs(mark, kRecordingListener, "foreign"), 1u);

  // The application's window works as before.
  std::size_t received = application.Mark();
  // The size of 2 covers the letters of "ok" without the terminating zero.
  COPYDATASTRUCT data{35769, 2, const_cast<char*>("ok")};
  DWORD_PTR answer = 0;
  ASSERT_NE(SendMessageTimeoutA(foreign, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                SMTO_NORMAL, 10000, &answer),
            0);
  EXPECT_EQ(application.CopyDataSince(received).size(), 1u);

  // Nothing was registered, so unlisten finds nothing to give back.
  Unlisten(listener);
  // Still 1 in total since the mark; a second release of the same reference would make it 2.
  EXPECT_EQ(DeleteGlobalRefs(mark, kRecordingListener, "foreign"), 1u);
}

// The native method a NativeListener's handle(String) runs: unregisters
// the listener that is being notified, from inside the notification.
struct UnlistenFromHandle {
  // Has the signature JNI gives an instance method: theSelf is the listener whose handle() was
  // called, so it can be passed straight to unlisten. Static, so that its address can be
  // registered as a plain function.
  static void JNICALL Handle(JNIEnv* theEnv, jobject theSelf, jstring) {
    ++calls;
    LumbrixLibrary::The().Natives().unlisten(theEnv, NativeReceiver(theEnv), theSelf);
  }
  static int calls;
};
int UnlistenFromHandle::calls = 0;

TEST_F(RegistrationTest, HandleThatUnlistensItsOwnWindowIsSafe) {
  // The counter is static and would otherwise keep its value when the test is repeated in one
  // process.
  UnlistenFromHandle::calls = 0;
  jclass cls = env->FindClass(kNativeListener);
  JNINativeMethod method{const_cast<char*>("handle"), const_cast<char*>("(Ljava/lang/String;)V"),
                         reinterpret_cast<void*>(&UnlistenFromHandle::Handle)};
  // Has to happen before the first notification, which is when handle() is called.
  ASSERT_EQ(env->RegisterNatives(cls, &method, 1), JNI_OK);
  PumpThread pump;
  ViewerWindow viewer(pump);
  jobject listener = ListenerOn(viewer.Handle(), kNativeListener, "self");
  LONG_PTR original = Procedure(viewer.Handle());
  std::size_t mark = jvm.Mark();
  Listen(listener);

  SendOutcome sent = SendFromFixture(viewer.Handle(), 35969, "unlisten me");

  ASSERT_TRUE(sent.sent) << sent.output;
  // The registration disappears while its notification is still being handled, yet the sender must
  // get the answer of the window's own procedure. Code that handles a notification therefore
  // cannot count on the registration still existing once handle() returns.
  EXPECT_EQ(sent.answer, kViewerAnswer);
  EXPECT_EQ(UnlistenFromHandle::calls, 1);
  EXPECT_EQ(Procedure(viewer.Handle()), original);
  // The message reaches the window exactly once, neither lost nor doubled by the change of
  // procedure in the middle of it.
  EXPECT_EQ(viewer.Received().size(), 1u);
  // The reference taken by Listen is given back once, although the release is asked for during the
  // call on that very listener.
  EXPECT_EQ(DeleteGlobalRefs(mark, kNativeListener, "self"), 1u);
  RecordLines lines = jvm.Since(mark);
  EXPECT_TRUE(windowstest::LinesStartingWith(lines, "warning").empty()) << windowstest::Show(lines);

  // Unregistered for good.
  ASSERT_TRUE(SendFromFixture(viewer.Handle(), 35969, "again").sent);
  // The count stays at 1 while the window gets its second message, so the procedure put back from
  // inside handle() stays in place.
  EXPECT_EQ(UnlistenFromHandle::calls, 1);
  EXPECT_EQ(viewer.Received().size(), 2u);
  // The class belongs to the JVM session that other tests share, so the native method is taken off
  // it again.
  env->UnregisterNatives(cls);
}

}  // namespace
}  // namespace lumbrixtest
