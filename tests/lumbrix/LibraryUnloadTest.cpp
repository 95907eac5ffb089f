// Unloading the library while a window is still subclassed gives the window
// its previous procedure back: Lumbrix's would point into unmapped code.
// The library is loaded for a class loader of its own, which the JVM lets go
// together with the library once the loader is collected; in a binary of its
// own, as a library goes with the first class loader that loads it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <standin_jawt_testing.h>
#include <standin_testing.h>

#include <chrono>
#include <string>
#include <thread>

#include "JavaFixtures.h"
#include "JvmTest.h"

namespace {

namespace st = standin::testing;

class LibraryUnloadTest : public JvmTest {
 protected:
  void TearDown() override {
    st::ClearComponentWindows(env);
    st::ResetWindowRecords();
    JvmTest::TearDown();
  }
};

bool Loaded() {
  void* handle = dlopen(LUMBRIX_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  dlclose(handle);
  return true;
}

WNDPROC ProcedureOf(HWND window) {
  return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
}

TEST_F(LibraryUnloadTest, UnloadingGivesSubclassedWindowsTheirProcedureBack) {
  JavaFixtures java(env);
  ASSERT_TRUE(java.loaded());
  st::WindowOptions options;
  options.title = "viewer canvas";
  options.procedure = st::RecordingWindowProc;
  HWND window = st::CreateTestWindow(options);
  jobject canvas = java.NewCanvas();
  st::BindComponentWindow(env, canvas, window);
  jobject listener = java.NewListener("lumbrix/fixtures/RecordingListener", canvas);
  ASSERT_FALSE(Loaded());

  jclass isolated = env->FindClass("lumbrix/fixtures/IsolatedLumbrix");
  ASSERT_NE(isolated, nullptr);
  jmethodID listen = env->GetStaticMethodID(
      isolated, "listen",
      "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/Object;)"
      "Ljava/lang/ref/WeakReference;");
  ASSERT_NE(listen, nullptr);
  jobject loader = env->CallStaticObjectMethod(
      isolated, listen, env->NewStringUTF(LUMBRIX_VIEWER_JAR),
      env->NewStringUTF(LUMBRIX_FIXTURES_JAR), env->NewStringUTF(LUMBRIX_LIBRARY), listener);
  ASSERT_FALSE(env->ExceptionCheck());
  ASSERT_TRUE(Loaded());
  ASSERT_NE(ProcedureOf(window), st::RecordingWindowProc) << "listen did not subclass";

  ASSERT_TRUE(java.Collected(loader, 20000)) << "the class loader stays";
  // The JVM unloads the library soon after the loader is collected.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (Loaded() && std::chrono::steady_clock::now() < end) {
    java.Collected(java.Weakly(java.NewCanvas()), 1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_FALSE(Loaded()) << "the JVM kept the library";

  // Lumbrix's procedure left in place would point into unmapped code: no
  // message is sent then.
  ASSERT_EQ(ProcedureOf(window), st::RecordingWindowProc);
  st::SetRecordingResult(window, 6);
  EXPECT_EQ(SendMessageA(window, WM_USER, 0, 0), 6);
  DestroyWindow(window);
}

}  // namespace
