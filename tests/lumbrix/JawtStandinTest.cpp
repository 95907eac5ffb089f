// The stand-in's AWT native interface itself, as a caller of JAWT_GetAWT
// other than Lumbrix would use it.
#include <gtest/gtest.h>

#include <jawt_md.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <thread>

#include "CaseName.h"
#include "LumbrixTest.h"

namespace {

class JawtStandinTest : public LumbrixTest {
 protected:
  // Zeroed first, so a function the requested version doesn't fill in reads as null, as the 1.3
  // check on Lock needs. Success goes to known, which the next call overwrites: read it before
  // asking again.
  JAWT Awt(jint version) {
    JAWT awt;
    std::memset(&awt, 0, sizeof awt);
    awt.version = version;
    known = JAWT_GetAWT(env, &awt) == JNI_TRUE;
    return awt;
  }
  bool known = false;
};

TEST_F(JawtStandinTest, KnownVersionsOnly) {
  JAWT awt = Awt(JAWT_VERSION_1_3);
  EXPECT_TRUE(known);
  EXPECT_NE(awt.GetDrawingSurface, nullptr);
  EXPECT_EQ(awt.Lock, nullptr) << "1.3 has no AWT lock";
  awt = Awt(JAWT_VERSION_1_7);
  EXPECT_TRUE(known);
  EXPECT_NE(awt.GetComponent, nullptr);
  // The table is dropped here; only known matters for a refused version.
  Awt(JAWT_VERSION_9);
  EXPECT_FALSE(known) << "its embedded-frame functions are missing";
  Awt(0x00010002);
  EXPECT_FALSE(known);
  // Refused requests count too: two granted and two refused make 4, and the last version kept is a
  // refused one.
  EXPECT_EQ(st::JawtCallCounts().getAwt, 4);
  EXPECT_EQ(st::JawtCallCounts().lastVersion, 0x00010002);
}

TEST_F(JawtStandinTest, SurfaceLocksReportTheWindowWhileLocked) {
  HWND window = MakeViewerWindow();
  jobject canvas = CanvasOf(window);
  JAWT awt = Awt(JAWT_VERSION_1_4);
  ASSERT_TRUE(known);
  JAWT_DrawingSurface* ds = awt.GetDrawingSurface(env, canvas);
  ASSERT_NE(ds, nullptr);
  EXPECT_TRUE(env->IsSameObject(ds->target, canvas));
  EXPECT_EQ(ds->GetDrawingSurfaceInfo(ds), nullptr) << "an info before the lock";
  EXPECT_EQ(st::JawtFirstMisuse(), "GetDrawingSurfaceInfo on a drawing surface that is not locked");
  // Clears the deliberate misuse above, so what follows starts from a clean record.
  st::ResetJawtCalls();

  // Lock answers with bit flags, so the error and changed bits are tested apart.
  jint first = ds->Lock(ds);
  EXPECT_EQ(first & JAWT_LOCK_ERROR, 0);
  EXPECT_NE(first & JAWT_LOCK_SURFACE_CHANGED, 0) << "the first lock reports the new surface";
  JAWT_DrawingSurfaceInfo* info = ds->GetDrawingSurfaceInfo(ds);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->ds, ds);
  EXPECT_EQ(static_cast<JAWT_Win32DrawingSurfaceInfo*>(info->platformInfo)->hwnd, window);
  // The order matters: the info goes back before Unlock, and the surface is unlocked before it is
  // freed. Either step out of turn is a misuse of its own.
  ds->FreeDrawingSurfaceInfo(info);
  ds->Unlock(ds);
  // Compared whole: neither the error bit nor the changed bit may be set, as the first lock
  // already reported the surface.
  EXPECT_EQ(ds->Lock(ds), 0) << "nothing changed since";
  ds->Unlock(ds);
  awt.FreeDrawingSurface(ds);
}

TEST_F(JawtStandinTest, OnlyComponentsHaveSurfaces) {
  JAWT awt = Awt(JAWT_VERSION_1_4);
  jobject notAComponent = java->NewString(u"text");
  EXPECT_EQ(awt.GetDrawingSurface(env, notAComponent), nullptr);
  EXPECT_EQ(awt.GetDrawingSurface(env, nullptr), nullptr);
  EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(JawtStandinTest, EveryLockFailsUntilReset) {
  HWND window = MakeViewerWindow();
  jobject canvas = CanvasOf(window);
  st::FailEveryDrawingSurfaceLock(true);
  EXPECT_EQ(lumbrix->GetHwnd(canvas), 0);
  EXPECT_EQ(lumbrix->GetHwnd(canvas), 0);
  st::FailEveryDrawingSurfaceLock(false);
  EXPECT_EQ(Window(lumbrix->GetHwnd(canvas)), window);
  // Each of the three GetHwnd calls tries one lock, but only the last gets it, so there is a
  // single unlock: a failed lock must not be unlocked.
  EXPECT_EQ(st::JawtCallCounts().lock, 3);
  EXPECT_EQ(st::JawtCallCounts().unlock, 1);
}

TEST_F(JawtStandinTest, ComponentOfAWindowAndRebinding) {
  HWND first = MakeViewerWindow("first");
  HWND second = MakeViewerWindow("second");
  jobject canvas = CanvasOf(first);
  JAWT awt = Awt(JAWT_VERSION_1_4);
  jobject found = awt.GetComponent(env, first);
  EXPECT_TRUE(env->IsSameObject(found, canvas));
  EXPECT_EQ(awt.GetComponent(env, second), nullptr);

  // Binding moves the canvas: GetHwnd follows it to the second window, and the first no longer has
  // a component.
  st::BindComponentWindow(env, canvas, second);
  EXPECT_EQ(Window(lumbrix->GetHwnd(canvas)), second);
  EXPECT_EQ(awt.GetComponent(env, first), nullptr);
  st::UnbindComponentWindow(env, canvas);
  EXPECT_EQ(lumbrix->GetHwnd(canvas), 0);

  awt.Lock(env);
  awt.Lock(env);  // the AWT lock is reentrant
  awt.Unlock(env);
  awt.Unlock(env);
}

// Calls a real AWT would fail or crash on: each is one misuse and does
// nothing, so the surface stays as it was.
struct MisuseCase {
  const char* name;
  // Gets an unlocked surface, and the table too for the cases that free it. It must commit exactly
  // one misuse, so its other calls have to be valid.
  std::function<void(JAWT&, JAWT_DrawingSurface*)> misuse;
  const char* firstMisuse;
};

void PrintTo(const MisuseCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

class JawtMisuseTest : public JawtStandinTest, public testing::WithParamInterface<MisuseCase> {};

TEST_P(JawtMisuseTest, IsCountedAndDoesNothing) {
  HWND window = MakeViewerWindow();
  jobject canvas = CanvasOf(window);
  JAWT awt = Awt(JAWT_VERSION_1_4);
  JAWT_DrawingSurface* ds = awt.GetDrawingSurface(env, canvas);
  ASSERT_NE(ds, nullptr);
  GetParam().misuse(awt, ds);
  EXPECT_EQ(st::JawtCallCounts().misuses, 1);
  EXPECT_EQ(st::JawtFirstMisuse(), GetParam().firstMisuse);
  st::ResetJawtCalls();
}

INSTANTIATE_TEST_SUITE_P(
    Misuses, JawtMisuseTest,
    testing::Values(MisuseCase{"LockTwice",
                               [](JAWT&, JAWT_DrawingSurface* ds) {
                                 ds->Lock(ds);
                                 EXPECT_EQ(ds->Lock(ds), JAWT_LOCK_ERROR);
                                 // The refused second Lock leaves the first one held, so this
                                 // Unlock is valid and the count stays 1.
                                 ds->Unlock(ds);
                               },
                               "Lock on a drawing surface already locked"},
                    MisuseCase{"UnlockWithoutLock",
                               [](JAWT&, JAWT_DrawingSurface* ds) { ds->Unlock(ds); },
                               "Unlock of a drawing surface that is not locked"},
                    MisuseCase{"UnlockWithTheInfoOut",
                               [](JAWT&, JAWT_DrawingSurface* ds) {
                                 ds->Lock(ds);
                                 // A failed ASSERT here leaves only the lambda; the test body
                                 // still checks the counts.
                                 ASSERT_NE(ds->GetDrawingSurfaceInfo(ds), nullptr);
                                 ds->Unlock(ds);
                               },
                               "Unlock with the drawing surface info not freed"},
                    MisuseCase{"InfoTwice",
                               [](JAWT&, JAWT_DrawingSurface* ds) {
                                 ds->Lock(ds);
                                 JAWT_DrawingSurfaceInfo* info = ds->GetDrawingSurfaceInfo(ds);
                                 EXPECT_EQ(ds->GetDrawingSurfaceInfo(ds), nullptr);
                                 // The refused second request leaves the first info out, so it is
                                 // still freed before the unlock.
                                 ds->FreeDrawingSurfaceInfo(info);
                                 ds->Unlock(ds);
                               },
                               "GetDrawingSurfaceInfo again before FreeDrawingSurfaceInfo"},
                    MisuseCase{"FreeWhileLocked",
                               [](JAWT& awt, JAWT_DrawingSurface* ds) {
                                 ds->Lock(ds);
                                 awt.FreeDrawingSurface(ds);
                               },
                               "FreeDrawingSurface of a drawing surface still locked"},
                    MisuseCase{"LockAfterFree",
                               [](JAWT& awt, JAWT_DrawingSurface* ds) {
                                 awt.FreeDrawingSurface(ds);
                                 EXPECT_EQ(ds->Lock(ds), JAWT_LOCK_ERROR);
                               },
                               "Lock on a freed drawing surface"},
                    MisuseCase{"LockOnAnotherThread",
                               [](JAWT&, JAWT_DrawingSurface* ds) {
                                 jint result = 0;
                                 // Joined at once, so result is written before it is read and the
                                 // check runs on the test's thread.
                                 std::thread([&] { result = ds->Lock(ds); }).join();
                                 EXPECT_EQ(result, JAWT_LOCK_ERROR);
                               },
                               "Lock on another thread than GetDrawingSurface's"}),
    testsupport::CaseNameFrom<&MisuseCase::name>{});

}  // namespace
