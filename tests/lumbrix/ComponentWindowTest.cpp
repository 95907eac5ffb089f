// getHwnd: a component's native window through the stand-in's JAWT, with
// every drawing surface, lock and surface info given back, and no Unlock
// after a lock error.
#include <gtest/gtest.h>

#include <jawt.h>

#include "LumbrixTest.h"

namespace {

class ComponentWindowTest : public LumbrixTest {};

TEST_F(ComponentWindowTest, TheCanvasWindowWithEverythingGivenBack) {
  HWND window = MakeViewerWindow();
  jobject canvas = CanvasOf(window);

  EXPECT_EQ(Window(lumbrix->GetHwnd(canvas)), window);

  // A copy of the counts after exactly one GetHwnd, so each 1 below means one call, and equal get
  // and free counts mean nothing is still held.
  st::JawtCalls calls = st::JawtCallCounts();
  EXPECT_EQ(calls.getAwt, 1) << "not the stand-in's JAWT";
  EXPECT_EQ(calls.lastVersion, JAWT_VERSION_1_4);
  EXPECT_EQ(calls.getDrawingSurface, 1);
  EXPECT_EQ(calls.freeDrawingSurface, 1);
  EXPECT_EQ(calls.lock, 1);
  EXPECT_EQ(calls.unlock, 1);
  EXPECT_EQ(calls.getDrawingSurfaceInfo, 1);
  EXPECT_EQ(calls.freeDrawingSurfaceInfo, 1);
}

TEST_F(ComponentWindowTest, EachComponentItsOwnWindow) {
  HWND first = MakeViewerWindow("first");
  HWND second = MakeViewerWindow("second");
  jobject firstCanvas = CanvasOf(first);
  jobject secondCanvas = CanvasOf(second);
  // Asked in the reverse order of creation, so that an answer fixed on the first or the latest
  // canvas would fail.
  EXPECT_EQ(Window(lumbrix->GetHwnd(secondCanvas)), second);
  EXPECT_EQ(Window(lumbrix->GetHwnd(firstCanvas)), first);
}

// A lock error: 0, the surface freed, never unlocked, no info asked for.
TEST_F(ComponentWindowTest, LockErrorGivesZeroWithoutUnlock) {
  HWND window = MakeViewerWindow();
  jobject canvas = CanvasOf(window);
  st::FailNextDrawingSurfaceLock();

  EXPECT_EQ(lumbrix->GetHwnd(canvas), 0);

  // Copied before the second GetHwnd below, whose successful lock and unlock would otherwise add
  // to these counts.
  st::JawtCalls calls = st::JawtCallCounts();
  EXPECT_EQ(calls.getDrawingSurface, 1);
  EXPECT_EQ(calls.freeDrawingSurface, 1);
  EXPECT_EQ(calls.lock, 1);
  EXPECT_EQ(calls.unlock, 0);
  EXPECT_EQ(calls.getDrawingSurfaceInfo, 0);

  // Only one lock was set to fail, so the same canvas gives its window again and the error has
  // left nothing behind.
  EXPECT_EQ(Window(lumbrix->GetHwnd(canvas)), window) << "the next lock succeeds";
}

TEST_F(ComponentWindowTest, AComponentWithoutANativeWindowGivesZero) {
  // This canvas is not bound to a window, unlike those from CanvasOf. The surface is still asked
  // for and one lock tried, but that lock must not be followed by an Unlock.
  jobject canvas = java->NewCanvas();
  EXPECT_EQ(lumbrix->GetHwnd(canvas), 0);
  st::JawtCalls calls = st::JawtCallCounts();
  EXPECT_EQ(calls.lock, 1);
  EXPECT_EQ(calls.unlock, 0);
  // Compared with each other and not with a fixed number: whatever was obtained must be freed.
  EXPECT_EQ(calls.freeDrawingSurface, calls.getDrawingSurface);
}

TEST_F(ComponentWindowTest, NullComponentGivesZero) {
  EXPECT_EQ(lumbrix->GetHwnd(nullptr), 0);
  st::JawtCalls calls = st::JawtCallCounts();
  EXPECT_EQ(calls.lock, 0);
  EXPECT_EQ(calls.freeDrawingSurface, 0) << "no surface to free";
}

}  // namespace
