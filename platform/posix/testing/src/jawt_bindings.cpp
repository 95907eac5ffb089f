// The test API of the stand-in's JAWT: components bound to windows, the
// scripted lock errors and the call counts.
#include <mutex>

#include "jawt_state.h"
#include "standin_jawt_testing.h"

namespace {

std::mutex failuresMutex;
bool failNextLock = false;
bool failEveryLock = false;

constexpr jint kEveryChange =
    JAWT_LOCK_CLIP_CHANGED | JAWT_LOCK_BOUNDS_CHANGED | JAWT_LOCK_SURFACE_CHANGED;

}  // namespace

namespace standin::jawt {

bool TakeLockFailure() {
  std::lock_guard<std::mutex> lock(failuresMutex);
  bool fail = failNextLock || failEveryLock;
  // Cleared even when failEveryLock caused the failure, so a single failure scripted alongside it
  // is spent by the same call and does not show up after failEveryLock is turned off.
  failNextLock = false;
  return fail;
}

}  // namespace standin::jawt

namespace standin::testing {

using jawt::Surfaces;

void BindComponentWindow(JNIEnv* env, jobject component, HWND window) {
  // The first lock of a surface reports every change; later ones none.
  jawt_bookkeeping::Binding binding;
  binding.window = window;
  binding.firstLockResult = kEveryChange;
  binding.laterLockResult = 0;
  // A local reference ends with the native call that received it, so the binding needs a global
  // one. It is made for a first binding alone: binding again must not add a second, as unbinding
  // gives back one to delete.
  if (!Surfaces().IsBound(env, component)) component = env->NewGlobalRef(component);
  Surfaces().Bind(env, component, binding);
}

void UnbindComponentWindow(JNIEnv* env, jobject component) {
  // Unbind hands back the reference the binding held, or null when there was none, and then
  // nothing is deleted.
  if (jobject held = Surfaces().Unbind(env, component)) env->DeleteGlobalRef(held);
}

void ClearComponentWindows(JNIEnv* env) {
  for (jobject held : Surfaces().UnbindAll()) env->DeleteGlobalRef(held);
}

void FailNextDrawingSurfaceLock() {
  std::lock_guard<std::mutex> lock(failuresMutex);
  failNextLock = true;
}

void FailEveryDrawingSurfaceLock(bool fail) {
  std::lock_guard<std::mutex> lock(failuresMutex);
  failEveryLock = fail;
}

JawtCalls JawtCallCounts() {
  jawt_bookkeeping::Counts counts = Surfaces().counts();
  JawtCalls calls;
  calls.getAwt = static_cast<int>(counts.getAwt);
  calls.lastVersion = counts.lastVersion;
  calls.getDrawingSurface = static_cast<int>(counts.getDrawingSurface);
  calls.freeDrawingSurface = static_cast<int>(counts.freeDrawingSurface);
  calls.lock = static_cast<int>(counts.lock);
  calls.unlock = static_cast<int>(counts.unlock);
  calls.getDrawingSurfaceInfo = static_cast<int>(counts.getDrawingSurfaceInfo);
  calls.freeDrawingSurfaceInfo = static_cast<int>(counts.freeDrawingSurfaceInfo);
  calls.misuses = static_cast<int>(counts.misuses);
  return calls;
}

std::string JawtFirstMisuse() { return Surfaces().FirstMisuse(); }

void ResetJawtCalls() {
  Surfaces().ResetCounts();
  std::lock_guard<std::mutex> lock(failuresMutex);
  // Drops a scripted failure that no lock has used up, which would otherwise hit the next test.
  failNextLock = false;
  failEveryLock = false;
}

}  // namespace standin::testing
