// The components the tests bound to windows, the scripted lock errors and
// the call counts of the stand-in's JAWT.
#include <mutex>
#include <vector>

#include "jawt_state.h"

namespace {

using standin::testing::JawtCalls;

// Keeps a process-wide table that ties Java components to windows, together with switches that
// script lock failures and a tally of calls. The testing functions fill the table, set the
// switches and read the tally; the jawt functions look bindings up, take a failure and advance the
// tally. One mutex guards all of this state.
struct Binding {
  jobject component;  // global reference
  HWND window;
};

std::mutex jawtMutex;
std::vector<Binding> bindings;
JawtCalls calls;
bool failNextLock = false;
bool failEveryLock = false;

// Index of the component's binding, or -1. The lock must be held.
long Find(JNIEnv* env, jobject component) {
  for (std::size_t i = 0; i < bindings.size(); ++i) {
    // Two references to one object can differ in value, so comparing them with == could miss a
    // match.
    if (env->IsSameObject(bindings[i].component, component)) return static_cast<long>(i);
  }
  return -1;
}

}  // namespace

namespace standin::jawt {

HWND ComponentWindow(JNIEnv* env, jobject component) {
  std::lock_guard<std::mutex> lock(jawtMutex);
  long at = Find(env, component);
  return at < 0 ? nullptr : bindings[static_cast<std::size_t>(at)].window;
}

jobject WindowComponent(JNIEnv* env, HWND window) {
  std::lock_guard<std::mutex> lock(jawtMutex);
  for (const Binding& binding : bindings) {
    // The new local reference stays usable even if the binding's global one is deleted later. If
    // several components share a window, the earliest binding wins.
    if (binding.window == window) return env->NewLocalRef(binding.component);
  }
  return nullptr;
}

bool TakeLockFailure() {
  std::lock_guard<std::mutex> lock(jawtMutex);
  bool fail = failNextLock || failEveryLock;
  // Clears only the one-shot switch, even when the lasting one caused the failure too.
  failNextLock = false;
  return fail;
}

void Count(int JawtCalls::*call) {
  std::lock_guard<std::mutex> lock(jawtMutex);
  ++(calls.*call);
}

void CountGetAwt(jint version) {
  std::lock_guard<std::mutex> lock(jawtMutex);
  ++calls.getAwt;
  calls.lastVersion = version;
}

}  // namespace standin::jawt

namespace standin::testing {

void BindComponentWindow(JNIEnv* env, jobject component, HWND window) {
  std::lock_guard<std::mutex> lock(jawtMutex);
  long at = Find(env, component);
  if (at >= 0) {
    // Rebinding keeps the existing global reference, so a component has at most one entry.
    bindings[static_cast<std::size_t>(at)].window = window;
  } else {
    bindings.push_back({env->NewGlobalRef(component), window});
  }
}

void UnbindComponentWindow(JNIEnv* env, jobject component) {
  std::lock_guard<std::mutex> lock(jawtMutex);
  long at = Find(env, component);
  if (at < 0) return;
  // Must come before the erase, which discards the only stored copy of the reference.
  env->DeleteGlobalRef(bindings[static_cast<std::size_t>(at)].component);
  bindings.erase(bindings.begin() + at);
}

void ClearComponentWindows(JNIEnv* env) {
  std::lock_guard<std::mutex> lock(jawtMutex);
  for (const Binding& binding : bindings) env->DeleteGlobalRef(binding.component);
  bindings.clear();
}

void FailNextDrawingSurfaceLock() {
  std::lock_guard<std::mutex> lock(jawtMutex);
  failNextLock = true;
}

void FailEveryDrawingSurfaceLock(bool fail) {
  std::lock_guard<std::mutex> lock(jawtMutex);
  failEveryLock = fail;
}

JawtCalls JawtCallCounts() {
  std::lock_guard<std::mutex> lock(jawtMutex);
  return calls;
}

void ResetJawtCalls() {
  std::lock_guard<std::mutex> lock(jawtMutex);
  // Clears the tally and both failure switches but leaves the bindings, which
  // ClearComponentWindows removes.
  calls = JawtCalls{};
  failNextLock = false;
  failEveryLock = false;
}

}  // namespace standin::testing
