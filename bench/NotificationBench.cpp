// One notification's way through Lumbrix against the least it could cost.
//
//   BM_Notification: a WM_COPYDATA notification handed to the window
//     procedure of a listened viewer window, which is Lumbrix's forwarding
//     procedure in libLumbrix.so (loaded by the viewer's class through
//     System.load), on to the Java listener's handle(String), then to the
//     window's own procedure.
//   BM_BareCall: the same listener's handle(String) with the same text
//     through NewString and CallVoidMethod, its method looked up once.
//   BM_NotificationAgainstBareCall: the two in turn, a block of calls each,
//     the order swapped every iteration, each block timed on the thread's
//     CPU clock; counter lumbrix_over_bare is the ratio of the two times,
//     which holds still on a shared machine where the separate figures
//     move with its load.
//
// All run on the thread that created the JVM, which owns the viewer window,
// as the window's thread in the viewer is one the JVM knows. The JVM is the
// JDK's own, in this process, without -Xcheck:jni. Each run counts the
// notifications the listener got, so a run whose calls never reached Java
// ends with an error instead of a time.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <jni.h>
#include <standin_jawt_testing.h>
#include <standin_testing.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "JavaVm.h"

namespace {

namespace st = standin::testing;

constexpr ULONG_PTR kNotificationCode = 35969;
// A notification as long as the application's usual ones.
constexpr char kText[] = "VIEW_CHANGED 2 slice=118 zoom=1.25";

struct Setup {
  JNIEnv* env = nullptr;
  HWND window = nullptr;
  WNDPROC procedure = nullptr;  // the window's, once listened
  jobject listener = nullptr;   // global reference
  jmethodID handle = nullptr;
  jmethodID handled = nullptr;
};
Setup setup;

// The viewer window's own procedure: the message is taken.
LRESULT CALLBACK ViewerProc(HWND, UINT, WPARAM, LPARAM) { return 1; }

bool Threw(JNIEnv* env, const char* what) {
  if (!env->ExceptionCheck()) return false;
  env->ExceptionDescribe();
  std::fprintf(stderr, "notification_bench: %s threw\n", what);
  return true;
}

// The listener in place: the library loaded, a canvas bound to a new viewer
// window, a CountingListener on it listened through LumbrixNative.listen.
bool Prepare(JNIEnv* env) {
  setup.env = env;
  jclass counting = env->FindClass("lumbrix/bench/CountingListener");
  if (Threw(env, "FindClass CountingListener") || counting == nullptr) return false;
  jmethodID load = env->GetStaticMethodID(counting, "load", "(Ljava/lang/String;)V");
  jstring library = env->NewStringUTF(LUMBRIX_LIBRARY);
  env->CallStaticVoidMethod(counting, load, library);
  if (Threw(env, "loading " LUMBRIX_LIBRARY)) return false;

  jclass native = env->FindClass("com/orbent/viewer/integration/terarecon/LumbrixNative");
  if (Threw(env, "FindClass LumbrixNative") || native == nullptr) return false;
  jobject lumbrix = env->NewObject(native, env->GetMethodID(native, "<init>", "()V"));
  jmethodID listen = env->GetMethodID(native, "listen", "(Ljava/lang/Object;)V");
  if (Threw(env, "new LumbrixNative")) return false;

  st::WindowOptions options;
  options.title = "viewer canvas";
  options.procedure = ViewerProc;
  setup.window = st::CreateTestWindow(options);
  if (setup.window == nullptr) {
    std::fputs("notification_bench: no viewer window\n", stderr);
    return false;
  }
  jclass canvasClass = env->FindClass("java/awt/Canvas");
  jobject canvas = env->NewObject(canvasClass, env->GetMethodID(canvasClass, "<init>", "()V"));
  if (Threw(env, "new Canvas")) return false;
  st::BindComponentWindow(env, canvas, setup.window);

  jobject listener = env->NewObject(
      counting, env->GetMethodID(counting, "<init>", "(Ljava/awt/Component;)V"), canvas);
  if (Threw(env, "new CountingListener")) return false;
  setup.listener = env->NewGlobalRef(listener);
  setup.handle = env->GetMethodID(counting, "handle", "(Ljava/lang/String;)V");
  setup.handled = env->GetMethodID(counting, "handled", "()J");
  if (Threw(env, "CountingListener's methods")) return false;

  env->CallVoidMethod(lumbrix, listen, setup.listener);
  if (Threw(env, "listen")) return false;
  setup.procedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(setup.window, GWLP_WNDPROC));
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(setup.procedure), &info) == 0 || info.dli_fname == nullptr ||
      std::strstr(info.dli_fname, "libLumbrix.so") == nullptr) {
    std::fputs("notification_bench: listen left the window without Lumbrix's procedure\n", stderr);
    return false;
  }
  return true;
}

jlong Handled() { return setup.env->CallLongMethod(setup.listener, setup.handled); }

// Every iteration must have reached handle(String) exactly once.
void CheckHandled(benchmark::State& state, jlong before) {
  jlong got = Handled() - before;
  if (got != static_cast<jlong>(state.iterations())) {
    std::string message = "the listener got " + std::to_string(got) + " notifications of " +
                          std::to_string(state.iterations());
    state.SkipWithError(message.c_str());
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["text_bytes"] = static_cast<double>(sizeof kText - 1);
}

// One notification through the listened window's procedure.
class Notification {
 public:
  Notification() : itsData{kNotificationCode, sizeof kText - 1, const_cast<char*>(kText)} {}
  void operator()() {
    benchmark::DoNotOptimize(
        setup.procedure(setup.window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&itsData)));
  }

 private:
  COPYDATASTRUCT itsData;
};

// The same text to the same handle(String) with nothing in between.
class BareCall {
 public:
  BareCall() : itsChars(kText, kText + sizeof kText - 1) {}
  void operator()() {
    JNIEnv* env = setup.env;
    jstring text = env->NewString(itsChars.data(), static_cast<jsize>(itsChars.size()));
    env->CallVoidMethod(setup.listener, setup.handle, text);
    env->DeleteLocalRef(text);
  }

 private:
  std::vector<jchar> itsChars;
};

void BM_Notification(benchmark::State& state) {
  Notification notify;
  jlong before = Handled();
  for (auto _ : state) notify();
  CheckHandled(state, before);
}
BENCHMARK(BM_Notification);

void BM_BareCall(benchmark::State& state) {
  BareCall call;
  jlong before = Handled();
  for (auto _ : state) call();
  CheckHandled(state, before);
}
BENCHMARK(BM_BareCall);

std::int64_t ThreadCpuNs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void BM_NotificationAgainstBareCall(benchmark::State& state) {
  constexpr int kBlock = 64;
  Notification notify;
  BareCall call;
  std::int64_t lumbrixNs = 0;
  std::int64_t bareNs = 0;
  bool lumbrixFirst = true;
  jlong before = Handled();
  for (auto _ : state) {
    for (int turn = 0; turn < 2; ++turn) {
      bool lumbrix = (turn == 0) == lumbrixFirst;
      std::int64_t start = ThreadCpuNs();
      for (int i = 0; i < kBlock; ++i) {
        if (lumbrix) {
          notify();
        } else {
          call();
        }
      }
      (lumbrix ? lumbrixNs : bareNs) += ThreadCpuNs() - start;
    }
    lumbrixFirst = !lumbrixFirst;
  }
  jlong got = Handled() - before;
  if (got != static_cast<jlong>(state.iterations()) * 2 * kBlock) {
    state.SkipWithError("the listener missed notifications");
  }
  double calls = static_cast<double>(state.iterations()) * kBlock;
  state.counters["lumbrix_ns"] = static_cast<double>(lumbrixNs) / calls;
  state.counters["bare_ns"] = static_cast<double>(bareNs) / calls;
  state.counters["lumbrix_over_bare"] =
      bareNs > 0 ? static_cast<double>(lumbrixNs) / static_cast<double>(bareNs) : 0.0;
}
BENCHMARK(BM_NotificationAgainstBareCall);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  JavaVm vm({"-Djava.class.path=" BENCH_CLASS_PATH, "-Djava.awt.headless=true"}, nullptr);
  if (vm.status() != JNI_OK) {
    std::fputs("notification_bench: JNI_CreateJavaVM failed\n", stderr);
    return 1;
  }
  if (!Prepare(vm.env())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  st::ClearComponentWindows(vm.env());
  return 0;
}
