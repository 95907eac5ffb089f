// Subclassing a viewer window so the 3D application's notifications reach
// a Java listener.
#include <cstring>
#include <new>
#include <optional>

#include "ListenerRegistry.h"
#include "WindowDiscovery.h"
#include "WindowProcedure.h"
#include "quillon/StringConverter.h"

namespace lumbrix {

namespace {

// The calling thread's JNI environment, attached for the one notification
// when the window's thread has never met the JVM.
class NotificationEnv {
 public:
  explicit NotificationEnv(JavaVM* vm) : itsJavaVM(vm) {
    jint result = vm->GetEnv(reinterpret_cast<void**>(&itsEnv), JNI_VERSION_1_8);
    if (result == JNI_EDETACHED) {
      itsEnv = nullptr;
      if (vm->AttachCurrentThread(reinterpret_cast<void**>(&itsEnv), nullptr) == JNI_OK) {
        itsAttached = true;
      } else {
        itsEnv = nullptr;
      }
    } else if (result != JNI_OK) {
      itsEnv = nullptr;
    }
  }
  ~NotificationEnv() {
    if (itsAttached) itsJavaVM->DetachCurrentThread();
  }
  NotificationEnv(const NotificationEnv&) = delete;
  NotificationEnv& operator=(const NotificationEnv&) = delete;

  JNIEnv* get() const { return itsEnv; }

 private:
  JavaVM* itsJavaVM;
  JNIEnv* itsEnv = nullptr;
  bool itsAttached = false;
};

// Releases a record that has left the registry: its global reference, then
// the record.
void ReleaseRecord(JNIEnv* env, std::unique_ptr<ListenerRecord> record) {
  if (record == nullptr) return;
  if (env != nullptr && record->itsListener != nullptr) env->DeleteGlobalRef(record->itsListener);
}

bool IsNotification(UINT message, LPARAM lParam) {
  if (message != WM_COPYDATA || lParam == 0) return false;
  ULONG_PTR code = reinterpret_cast<const COPYDATASTRUCT*>(lParam)->dwData;
  return code == kNotificationCode || code == kOtherNotificationCode;
}

// The payload up to its first NUL byte, or all cbData bytes.
char* CopyPayload(const COPYDATASTRUCT& data) {
  std::size_t n = data.cbData;
  char* text = new (std::nothrow) char[n + 1];
  if (text == nullptr) return nullptr;
  std::memset(text, 0, n + 1);
  const char* source = static_cast<const char*>(data.lpData);
  if (source != nullptr) {
    for (std::size_t i = 0; i < n && source[i] != '\0'; ++i) text[i] = source[i];
  }
  return text;
}

void Notify(JNIEnv* env, jobject listener, const char* text) {
  jclass cls = env->GetObjectClass(listener);
  if (cls == nullptr) {
    env->ExceptionClear();
    return;
  }
  jmethodID handle = env->GetMethodID(cls, "handle", "(Ljava/lang/String;)V");
  if (handle != nullptr) {
    jstring s = StringConverter::latin1ToJString(env, text, 0);
    env->CallVoidMethod(listener, handle, s);
    if (s != nullptr) env->DeleteLocalRef(s);
  }
  // A listener without handle(String), or one that threw: shown, then
  // cleared, so the window's thread goes on with a clean state.
  if (env->ExceptionCheck()) {
    env->ExceptionDescribe();
    env->ExceptionClear();
  }
  env->DeleteLocalRef(cls);
}

// The window of the listener's parent component, or 0.
HWND ListenerWindow(JNIEnv* env, jobject listener) {
  if (listener == nullptr) return nullptr;
  jclass cls = env->GetObjectClass(listener);
  if (cls == nullptr) return nullptr;
  // A failed lookup leaves its NoSuchMethodError for the Java caller.
  jmethodID getParent = env->GetMethodID(cls, "getParent", "()Ljava/awt/Component;");
  env->DeleteLocalRef(cls);
  if (getParent == nullptr) return nullptr;
  jobject parent = env->CallObjectMethod(listener, getParent);
  if (env->ExceptionCheck()) return nullptr;
  HWND window = GetComponentWindow(env, parent);
  if (parent != nullptr) env->DeleteLocalRef(parent);
  return window;
}

}  // namespace

LRESULT CALLBACK ForwardingWndProc(HWND theWindow, UINT theMessage, WPARAM theWParam,
                                   LPARAM theLParam) {
  ListenerRegistry& registry = TheListenerRegistry();
  ListenerRegistry::Use use;
  if (!registry.Acquire(theWindow, use)) {
    // Unregistered while this message was on its way here: it still goes to
    // the window's own procedure.
    WindowProcedure former = registry.FormerWndProc(theWindow);
    if (former.procedure == nullptr) return 0;
    LRESULT result = CallProcedure(former, theWindow, theMessage, theWParam, theLParam);
    if (theMessage == WM_NCDESTROY) registry.Forget(theWindow);
    return result;
  }
  ListenerRecord& record = *use.record;

  // Only notifications and releases need Java; other messages of a thread
  // the JVM has never seen are not made to attach.
  std::optional<NotificationEnv> env;
  auto javaEnv = [&]() {
    if (!env) env.emplace(record.itsJavaVM);
    return env->get();
  };
  if (IsNotification(theMessage, theLParam)) {
    char* text = CopyPayload(*reinterpret_cast<const COPYDATASTRUCT*>(theLParam));
    if (text != nullptr && javaEnv() != nullptr) Notify(javaEnv(), record.itsListener, text);
    delete[] text;
  }

  LRESULT result = CallProcedure(use.previous, theWindow, theMessage, theWParam, theLParam);

  // The window's last message: its registration goes with it, so a later
  // window with the same handle can be registered again.
  if (theMessage == WM_NCDESTROY) {
    WindowProcedure previous;
    std::unique_ptr<ListenerRecord> released;
    registry.Remove(theWindow, previous, released);
    registry.Forget(theWindow);
    ReleaseRecord(javaEnv(), std::move(released));
  }
  std::unique_ptr<ListenerRecord> last = registry.Release(&record);
  if (last != nullptr) ReleaseRecord(javaEnv(), std::move(last));
  return result;
}

void Listen(JNIEnv* theEnv, jobject theListener) {
  HWND window = ListenerWindow(theEnv, theListener);
  if (window == nullptr) return;
  ListenerRegistry& registry = TheListenerRegistry();
  std::unique_ptr<ListenerRecord> released;
  {
    std::lock_guard<std::mutex> change(registry.ChangeMutex());
    if (registry.Contains(window)) return;

    auto record = std::make_unique<ListenerRecord>();
    theEnv->GetJavaVM(&record->itsJavaVM);
    record->itsWindow = window;
    record->itsListener = theEnv->NewGlobalRef(theListener);
    // Subclassed in the window's own character set, so that it keeps it.
    bool unicode = IsUnicodeWindow(window);
    WNDPROC current = ReadProcedure(window, unicode);
    if (current == ForwardingWndProc || registry.StillChained(window)) {
      // Still in the window's chain from an earlier registration, on top or
      // below a procedure installed after it: registering again needs no
      // second subclassing (over a later procedure that calls this one it
      // would make the two call each other for ever), only the procedure
      // the window had then, in the character set of that subclassing (a
      // later procedure may have changed the window's since).
      WindowProcedure former = registry.FormerWndProc(window);
      if (former.procedure != nullptr) {
        record->itsPreviousWndProc = former.procedure;
        record->itsUnicode = former.unicode;
        registry.Insert(std::move(record));
        return;
      }
      theEnv->DeleteGlobalRef(record->itsListener);
      return;
    }
    record->itsPreviousWndProc = current;
    record->itsUnicode = unicode;
    registry.Insert(std::move(record));
    SetLastError(ERROR_SUCCESS);
    LONG_PTR previous = InstallProcedure(window, unicode, ForwardingWndProc);
    if (previous == 0 && GetLastError() != ERROR_SUCCESS) {
      // Not subclassed (the window went away, or belongs to another
      // process): nothing to forward, so no registration either.
      WindowProcedure unused;
      registry.Remove(window, unused, released);
      registry.Forget(window);
    } else {
      registry.SetPreviousWndProc(window, reinterpret_cast<WNDPROC>(previous));
    }
  }
  ReleaseRecord(theEnv, std::move(released));
}

void Unlisten(JNIEnv* theEnv, jobject theListener) {
  HWND window = ListenerWindow(theEnv, theListener);
  if (window == nullptr) return;
  ListenerRegistry& registry = TheListenerRegistry();
  std::unique_ptr<ListenerRecord> released;
  std::unique_ptr<ListenerRecord> last;
  {
    std::lock_guard<std::mutex> change(registry.ChangeMutex());
    ListenerRegistry::Use use;
    if (!registry.Acquire(window, use)) return;
    // Put the window's own procedure back before the record leaves, so a
    // message in flight still finds it; but only while the forwarding
    // procedure is the window's: one installed after it stays in place and
    // reaches the window's own procedure through the forwarding one.
    // Both in the character set the forwarding procedure was installed with.
    WNDPROC current = ReadProcedure(window, use.previous.unicode);
    if (current == ForwardingWndProc) {
      InstallProcedure(window, use.previous.unicode, use.previous.procedure);
    }
    registry.SetStillChained(window, current != ForwardingWndProc);
    WindowProcedure previous;
    registry.Remove(window, previous, released);
    last = registry.Release(use.record);
  }
  ReleaseRecord(theEnv, std::move(released));
  ReleaseRecord(theEnv, std::move(last));
}

}  // namespace lumbrix
