/*
 * Surrounds each test with a clean window system: SetUp resets the records before the library and
 * the fixtures load, and TearDown destroys the windows, checks for JAWT misuse and resets again.
 * Viewer windows are kept in a list for destruction by the test's thread, while application
 * windows belong to a second thread that starts on first use.
 */
#include "LumbrixTest.h"

#include <dlfcn.h>

void LumbrixTest::SetUp() {
  JvmTest::SetUp();
  // A failed ASSERT in the base's SetUp returns only from that function, so it is tested here
  // before env is used.
  if (HasFatalFailure()) return;
  st::ResetWindowRecords();
  st::ResetJawtCalls();
  lumbrix.emplace(env);
  ASSERT_TRUE(lumbrix->loaded());
  java.emplace(env);
  ASSERT_TRUE(java->loaded());
}

void LumbrixTest::TearDown() {
  // GoogleTest runs TearDown even after a failed SetUp, so the list may be empty and env null.
  // Newest windows go first, and IsWindow skips those the test or a parent's destruction already
  // removed.
  for (auto it = itsViewerWindows.rbegin(); it != itsViewerWindows.rend(); ++it) {
    if (IsWindow(*it)) DestroyWindow(*it);
  }
  itsApplication.reset();
  // Must come before ResetJawtCalls, which would wipe the count.
  EXPECT_EQ(st::JawtCallCounts().misuses, 0) << st::JawtFirstMisuse();
  if (env != nullptr) st::ClearComponentWindows(env);
  st::ResetWindowRecords();
  st::ResetJawtCalls();
  JvmTest::TearDown();
}

HWND LumbrixTest::MakeViewerWindow(const std::string& theTitle, bool theUnicode) {
  st::WindowOptions options;
  options.title = theTitle;
  options.procedure = theUnicode ? st::RecordingWindowProcW : st::RecordingWindowProc;
  options.unicode = theUnicode;
  HWND window = st::CreateTestWindow(options);
  EXPECT_NE(window, nullptr);
  itsViewerWindows.push_back(window);
  return window;
}

jobject LumbrixTest::CanvasOf(HWND theWindow) {
  jobject canvas = java->NewCanvas();
  if (canvas != nullptr) st::BindComponentWindow(env, canvas, theWindow);
  return canvas;
}

st::WindowThread& LumbrixTest::ApplicationThread() {
  if (!itsApplication) itsApplication.emplace();
  return *itsApplication;
}

HWND LumbrixTest::MakeApplicationWindow(const std::string& theTitle, HWND theParent) {
  st::WindowOptions options;
  options.title = theTitle;
  options.parent = theParent;
  options.procedure = st::RecordingWindowProc;
  options.otherProcess = true;
  // Not added to itsViewerWindows, because DestroyWindow works only on the thread that created the
  // window.
  HWND window = ApplicationThread().Create(options);
  EXPECT_NE(window, nullptr);
  return window;
}

bool LumbrixTest::SendCopyData(HWND theWindow, ULONG_PTR theCode, const char* theData,
                               DWORD theSize, DWORD_PTR* theResult) {
  // The structure's order is code, size, pointer, unlike the parameters. The timeout of 20000 ms
  // makes a receiver that never answers a false result, not an endless wait.
  COPYDATASTRUCT data{theCode, theSize, const_cast<char*>(theData)};
  return SendMessageTimeoutA(theWindow, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                             SMTO_NORMAL, 20000, theResult) != 0;
}

WNDPROC LumbrixTest::ProcedureOf(HWND theWindow) {
  LONG_PTR procedure = IsWindowUnicode(theWindow) ? GetWindowLongPtrW(theWindow, GWLP_WNDPROC)
                                                  : GetWindowLongPtrA(theWindow, GWLP_WNDPROC);
  return reinterpret_cast<WNDPROC>(procedure);
}

std::string LumbrixTest::ProcedureModule(HWND theWindow) {
  Dl_info info{};
  // An address outside every loaded object gives an empty string, which IsSubclassed takes as no.
  if (dladdr(reinterpret_cast<void*>(ProcedureOf(theWindow)), &info) == 0) return {};
  return info.dli_fname != nullptr ? info.dli_fname : "";
}

// Lumbrix's own procedure is in place: one from the library's file.
bool LumbrixTest::IsSubclassed(HWND theWindow) {
  return ProcedureModule(theWindow).find("libLumbrix.so") != std::string::npos;
}
