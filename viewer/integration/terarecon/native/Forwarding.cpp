// Subclassing a viewer window so the 3D application's notifications reach
// a Java listener.
#include <cstring>
#include <memory>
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

// Releases records that have left the registry: their global references,
// then the records. The environment is had from the first record's JVM
// when the caller has none yet.
void ReleaseRecords(std::optional<NotificationEnv>& env, ListenerRegistry::Released& records) {
  for (std::unique_ptr<ListenerRecord>& record : records) {
    if (!env) env.emplace(record->itsJavaVM);
    if (env->get() != nullptr && record->itsListener != nullptr) {
      env->get()->DeleteGlobalRef(record->itsListener);
    }
  }
  records.clear();
}

void ReleaseRecords(JNIEnv* env, ListenerRegistry::Released& records) {
  for (std::unique_ptr<ListenerRecord>& record : records) {
    if (record->itsListener != nullptr) env->DeleteGlobalRef(record->itsListener);
  }
  records.clear();
}

bool IsNotification(UINT message, LPARAM lParam) {
  if (message != WM_COPYDATA || lParam == 0) return false;
  ULONG_PTR code = reinterpret_cast<const COPYDATASTRUCT*>(lParam)->dwData;
  return code == kNotificationCode || code == kOtherNotificationCode;
}

// The payload's text: its bytes up to the first NUL, or all cbData bytes.
// It is widened for Java where it lies, without a copy.
struct PayloadText {
  const char* bytes = nullptr;
  std::size_t count = 0;
};

PayloadText PayloadOf(const COPYDATASTRUCT& data) {
  PayloadText text;
  text.bytes = static_cast<const char*>(data.lpData);
  if (text.bytes != nullptr && data.cbData != 0) {
    const void* nul = std::memchr(text.bytes, '\0', data.cbData);
    text.count = nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - text.bytes)
                                : data.cbData;
  }
  return text;
}

// The listener's handle(String): the record's, or looked up now and kept
// there. Null, with the lookup's exception pending, when its class has none.
jmethodID HandleMethod(JNIEnv* env, ListenerRecord& record) {
  jmethodID handle = record.itsHandle.load(std::memory_order_acquire);
  if (handle != nullptr) return handle;
  jclass cls = env->GetObjectClass(record.itsListener);
  if (cls == nullptr) {
    env->ExceptionClear();
    return nullptr;
  }
  handle = env->GetMethodID(cls, "handle", "(Ljava/lang/String;)V");
  env->DeleteLocalRef(cls);
  // Another thread's notification may have stored the same ID meanwhile.
  if (handle != nullptr) record.itsHandle.store(handle, std::memory_order_release);
  return handle;
}

void Notify(JNIEnv* env, ListenerRecord& record, const PayloadText& text) {
  jmethodID handle = HandleMethod(env, record);
  if (handle != nullptr) {
    jstring s = StringConverter::latin1BytesToJString(env, text.bytes, text.count);
    env->CallVoidMethod(record.itsListener, handle, s);
    if (s != nullptr) env->DeleteLocalRef(s);
  }
  // A listener without handle(String), or one that threw: shown, then
  // cleared, so the window's thread goes on with a clean state.
  if (env->ExceptionCheck()) {
    env->ExceptionDescribe();
    env->ExceptionClear();
  }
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

// Registers the window for the listener, with the change lock held: a
// record published, then the forwarding procedure installed. False when
// nothing changed (registered already, or the window cannot be
// subclassed).
bool Register(JNIEnv* env, ListenerRegistry& registry, HWND window, jobject listener) {
  if (registry.Contains(window)) return false;
  auto record = std::make_unique<ListenerRecord>();
  env->GetJavaVM(&record->itsJavaVM);
  record->itsWindow = window;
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
    if (former.procedure == nullptr) return false;
    record->itsPreviousWndProc = former.procedure;
    record->itsUnicode = former.unicode;
    record->itsListener = env->NewGlobalRef(listener);
    return registry.Insert(std::move(record));
  }
  record->itsPreviousWndProc = current;
  record->itsUnicode = unicode;
  record->itsListener = env->NewGlobalRef(listener);
  registry.Insert(std::move(record));
  SetLastError(ERROR_SUCCESS);
  LONG_PTR previous = InstallProcedure(window, unicode, ForwardingWndProc);
  if (previous == 0 && GetLastError() != ERROR_SUCCESS) {
    // Not subclassed (the window went away, or belongs to another
    // process): nothing to forward, so no registration either; the record
    // is released as any other that has left.
    WindowProcedure unused;
    registry.Remove(window, unused);
    registry.Forget(window);
    return true;
  }
  registry.SetPreviousWndProc(window, reinterpret_cast<WNDPROC>(previous));
  return true;
}

}  // namespace

LRESULT CALLBACK ForwardingWndProc(HWND theWindow, UINT theMessage, WPARAM theWParam,
                                   LPARAM theLParam) {
  ListenerRegistry& registry = TheListenerRegistry();
  // Only notifications and releases need Java; other messages of a thread
  // the JVM has never seen are not made to attach.
  std::optional<NotificationEnv> env;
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
        PayloadText text = PayloadOf(*reinterpret_cast<const COPYDATASTRUCT*>(theLParam));
        env.emplace(record->itsJavaVM);
        if (env->get() != nullptr) Notify(env->get(), *record, text);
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
  ListenerRegistry::Released released;
  registry.Reclaim(released);
  ReleaseRecords(env, released);
  return result;
}

void Listen(JNIEnv* theEnv, jobject theListener) {
  HWND window = ListenerWindow(theEnv, theListener);
  if (window == nullptr) return;
  ListenerRegistry& registry = TheListenerRegistry();
  {
    std::lock_guard<std::mutex> change(registry.ChangeMutex());
    if (!Register(theEnv, registry, window, theListener)) return;
  }
  ListenerRegistry::Released released;
  registry.Reclaim(released);
  ReleaseRecords(theEnv, released);
}

void Unlisten(JNIEnv* theEnv, jobject theListener) {
  HWND window = ListenerWindow(theEnv, theListener);
  if (window == nullptr) return;
  ListenerRegistry& registry = TheListenerRegistry();
  {
    std::lock_guard<std::mutex> change(registry.ChangeMutex());
    WindowProcedure previous;
    if (!registry.Previous(window, previous)) return;
    // Put the window's own procedure back before the record leaves, so a
    // message in flight still finds it; but only while the forwarding
    // procedure is the window's: one installed after it stays in place and
    // reaches the window's own procedure through the forwarding one.
    // Both in the character set the forwarding procedure was installed with.
    WNDPROC current = ReadProcedure(window, previous.unicode);
    if (current == ForwardingWndProc) {
      InstallProcedure(window, previous.unicode, previous.procedure);
    }
    registry.SetStillChained(window, current != ForwardingWndProc);
    registry.Remove(window, previous);
  }
  ListenerRegistry::Released released;
  registry.Reclaim(released);
  ReleaseRecords(theEnv, released);
}

}  // namespace lumbrix
