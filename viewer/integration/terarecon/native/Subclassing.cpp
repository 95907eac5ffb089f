// Subclassing a viewer window so the 3D application's notifications reach
// a Java listener.
#include "Subclassing.h"

#include <optional>

#include "ListenerRegistry.h"
#include "Notification.h"
#include "WindowDiscovery.h"
#include "WindowProcedure.h"
#include "jniscope/AttachedThread.h"
#include "jniscope/ScopedRef.h"

namespace lumbrix {

namespace {

// The calling thread's JNI environment for the one forwarded message,
// attached only when the window's thread has never met the JVM; had from
// the first JVM that needs it.
class ForwardingEnv {
 public:
  JNIEnv* Of(JavaVM* theVm) {
    if (!itsThread) itsThread.emplace(theVm, jniscope::IfDetached{JNI_VERSION_1_8});
    return itsThread->env();
  }

 private:
  std::optional<jniscope::AttachedThread> itsThread;
};

// The listener's getParent(), or null with the lookup's NoSuchMethodError
// pending.
jmethodID GetParentMethod(JNIEnv* env, jobject listener) {
  jniscope::LocalRef<jclass> cls(env, env->GetObjectClass(listener));
  if (!cls) return nullptr;
  return env->GetMethodID(cls.get(), "getParent", "()Ljava/awt/Component;");
}

// The window of the listener's parent component, or 0.
HWND ListenerWindow(JNIEnv* env, jobject listener) {
  if (listener == nullptr) return nullptr;
  // A failed lookup leaves its NoSuchMethodError for the Java caller.
  jmethodID getParent = GetParentMethod(env, listener);
  if (getParent == nullptr) return nullptr;
  jobject found = env->CallObjectMethod(listener, getParent);
  if (env->ExceptionCheck()) return nullptr;
  jniscope::LocalRef<jobject> parent(env, found);
  return GetComponentWindow(env, parent.get());
}

}  // namespace

LRESULT CALLBACK ForwardingWndProc(HWND theWindow, UINT theMessage, WPARAM theWParam,
                                   LPARAM theLParam) {
  ListenerRegistry& registry = TheListenerRegistry();
  // Only notifications and releases need Java; other messages of a thread
  // the JVM has never seen are not made to attach.
  ForwardingEnv env;
  bool registered = false;
  WindowProcedure previous;
  {
    // The record and its listener stay valid until the reading ends, also
    // when another thread, or handle() itself, unregisters the window.
    ListenerRegistry::Reading reading(registry);
    ListenerRecord* record = reading.Find(theWindow);
    if (record != nullptr) {
      registered = true;
      previous = record->Previous();
      if (IsNotification(theMessage, theLParam)) {
        JNIEnv* notified = env.Of(record->itsJavaVM);
        if (notified != nullptr) {
          Deliver(notified, *record, *reinterpret_cast<const COPYDATASTRUCT*>(theLParam));
        }
      }
    }
  }

  LRESULT result = 0;
  if (registered) {
    result = CallProcedure(previous, theWindow, theMessage, theWParam, theLParam);
    // The window's last message: its registration goes with it, so a later
    // window with the same handle can be registered again.
    if (theMessage == WM_NCDESTROY) {
      registry.Remove(theWindow, previous);
      registry.Forget(theWindow);
    }
  } else {
    // Unregistered while this message was on its way here: it still goes
    // to the window's own procedure.
    WindowProcedure former = registry.FormerWndProc(theWindow);
    if (former.procedure != nullptr) {
      result = CallProcedure(former, theWindow, theMessage, theWParam, theLParam);
      if (theMessage == WM_NCDESTROY) registry.Forget(theWindow);
    }
  }

  // What was unregistered while this or another reading could reach it.
  registry.ReleaseUnreached([&env](JavaVM* theVm) { return env.Of(theVm); });
  return result;
}

void Listen(JNIEnv* theEnv, jobject theListener) {
  HWND window = ListenerWindow(theEnv, theListener);
  if (window == nullptr) return;
  ListenerRegistry& registry = TheListenerRegistry();
  if (!registry.Register(theEnv, window, theListener)) return;
  registry.ReleaseUnreached([theEnv](JavaVM*) { return theEnv; });
}

void Unlisten(JNIEnv* theEnv, jobject theListener) {
  HWND window = ListenerWindow(theEnv, theListener);
  if (window == nullptr) return;
  ListenerRegistry& registry = TheListenerRegistry();
  if (!registry.Unregister(window)) return;
  registry.ReleaseUnreached([theEnv](JavaVM*) { return theEnv; });
}

}  // namespace lumbrix
