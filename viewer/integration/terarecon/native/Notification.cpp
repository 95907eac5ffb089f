#include "Notification.h"

#include <cstring>

#include "jniscope/ScopedRef.h"
#include "quillon/StringConverter.h"

namespace lumbrix {

namespace {

// The payload's text, widened for Java where it lies, without a copy.
struct PayloadText {
  const char* bytes = nullptr;
  std::size_t count = 0;
};

PayloadText PayloadOf(const COPYDATASTRUCT& data) {
  PayloadText text;
  text.bytes = static_cast<const char*>(data.lpData);
  if (text.bytes != nullptr && data.cbData != 0) {
    const void* nul = std::memchr(text.bytes, '\0', data.cbData);
    text.count = nul != nullptr
                     ? static_cast<std::size_t>(static_cast<const char*>(nul) - text.bytes)
                     : data.cbData;
  }
  return text;
}

// The listener's handle(String): the record's, or looked up now and kept
// there. Null, with the lookup's exception pending, when its class has none.
jmethodID HandleMethod(JNIEnv* env, ListenerRecord& record) {
  jmethodID handle = record.itsHandle.load(std::memory_order_acquire);
  if (handle != nullptr) return handle;
  jniscope::LocalRef<jclass> cls(env, env->GetObjectClass(record.itsListener));
  if (!cls) {
    env->ExceptionClear();
    return nullptr;
  }
  handle = env->GetMethodID(cls.get(), "handle", "(Ljava/lang/String;)V");
  // Another thread's notification may have stored the same ID meanwhile.
  if (handle != nullptr) record.itsHandle.store(handle, std::memory_order_release);
  return handle;
}

}  // namespace

bool IsNotification(UINT theMessage, LPARAM theLParam) {
  if (theMessage != WM_COPYDATA || theLParam == 0) return false;
  ULONG_PTR code = reinterpret_cast<const COPYDATASTRUCT*>(theLParam)->dwData;
  return code == kNotificationCode || code == kOtherNotificationCode;
}

void Deliver(JNIEnv* theEnv, ListenerRecord& theRecord, const COPYDATASTRUCT& theData) {
  PayloadText text = PayloadOf(theData);
  jmethodID handle = HandleMethod(theEnv, theRecord);
  if (handle != nullptr) {
    jniscope::LocalRef<jstring> s(
        theEnv, StringConverter::latin1BytesToJString(theEnv, text.bytes, text.count));
    theEnv->CallVoidMethod(theRecord.itsListener, handle, s.get());
  }
  // A listener without handle(String), or one that threw: shown, then
  // cleared, so the window's thread goes on with a clean state.
  if (theEnv->ExceptionCheck()) {
    theEnv->ExceptionDescribe();
    theEnv->ExceptionClear();
  }
}

}  // namespace lumbrix
