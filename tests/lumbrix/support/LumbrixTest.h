// Base of the Lumbrix tests in the real JVM: the library's natives through
// LumbrixCalls, the Java fixtures, and windows of the stand-in's window
// system on both sides: the viewer's (this process, owned by the test's
// thread, which the JVM was created on) and the 3D application's (another
// process, on a thread of its own). Everything a test made is destroyed,
// unbound and reset after it.
#ifndef TESTS_LUMBRIX_SUPPORT_LUMBRIXTEST_H
#define TESTS_LUMBRIX_SUPPORT_LUMBRIXTEST_H

#include <jni.h>
#include <standin_jawt_testing.h>
#include <standin_testing.h>

#include <optional>
#include <string>
#include <vector>

#include "JavaFixtures.h"
#include "JvmTest.h"
#include "LumbrixCalls.h"

namespace st = standin::testing;

class LumbrixTest : public JvmTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A viewer window with the recording procedure, owned by the test's
  // thread: an ANSI one, or a Unicode one (with RecordingWindowProcW).
  HWND MakeViewerWindow(const std::string& theTitle = "viewer canvas", bool theUnicode = false);
  // A new canvas whose native window is theWindow.
  jobject CanvasOf(HWND theWindow);
  // A window of the 3D application, with the recording procedure.
  HWND MakeApplicationWindow(const std::string& theTitle, HWND theParent = nullptr);
  st::WindowThread& ApplicationThread();

  // Sends WM_COPYDATA as the 3D application does, from the calling thread:
  // the code and theSize bytes at theData (null for none). False when the
  // send failed; the answer goes to theResult.
  static bool SendCopyData(HWND theWindow, ULONG_PTR theCode, const char* theData, DWORD theSize,
                           DWORD_PTR* theResult = nullptr);
  // The shared object the window's procedure lives in.
  static std::string ProcedureModule(HWND theWindow);
  // The window's procedure, read with the functions of its character set
  // (the others give a handle for a procedure of the other set).
  static WNDPROC ProcedureOf(HWND theWindow);
  static bool IsSubclassed(HWND theWindow);

  static jlong Handle(HWND theWindow) {
    return static_cast<jlong>(reinterpret_cast<intptr_t>(theWindow));
  }
  static HWND Window(jlong theHandle) {
    return reinterpret_cast<HWND>(static_cast<intptr_t>(theHandle));
  }

  std::optional<LumbrixCalls> lumbrix;
  std::optional<JavaFixtures> java;

 private:
  std::vector<HWND> itsViewerWindows;
  std::optional<st::WindowThread> itsApplication;
};

#endif
