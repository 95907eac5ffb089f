// JAWT_GetAWT: the AWT native interface of the stand-in, in place of the
// Java runtime's. Versions 1.3, 1.4 and 1.7 are known; later ones, whose
// tables hold embedded-frame functions the stand-in lacks, are refused.
#include <mutex>

#include "jawt_state.h"

namespace standin::jawt {

namespace {

using jawt_bookkeeping::Counts;

std::recursive_mutex awtLock;

// The whole AWT's lock, for callers that synchronize with it.
void JNICALL LockAwt(JNIEnv*) {
  Surfaces().Count(&Counts::awtLock);
  awtLock.lock();
}
void JNICALL UnlockAwt(JNIEnv*) {
  Surfaces().Count(&Counts::awtUnlock);
  awtLock.unlock();
}

// The component bound to the window, as a new local reference.
jobject JNICALL GetComponent(JNIEnv* env, void* platformInfo) {
  Surfaces().Count(&Counts::getComponent);
  jobject component = Surfaces().ComponentOf(static_cast<HWND>(platformInfo));
  return component != nullptr ? env->NewLocalRef(component) : nullptr;
}

}  // namespace

}  // namespace standin::jawt

extern "C" JNIEXPORT jboolean JNICALL JAWT_GetAWT(JNIEnv* env, JAWT* awt) {
  using namespace standin::jawt;
  if (awt == nullptr) return JNI_FALSE;
  bool known =
      env != nullptr && (awt->version == JAWT_VERSION_1_3 || awt->version == JAWT_VERSION_1_4 ||
                         awt->version == JAWT_VERSION_1_7);
  Surfaces().CountGetAwt(awt->version, !known);
  if (!known) return JNI_FALSE;
  awt->GetDrawingSurface = GetDrawingSurface;
  awt->FreeDrawingSurface = FreeDrawingSurface;
  if (awt->version >= JAWT_VERSION_1_4) {
    awt->Lock = LockAwt;
    awt->Unlock = UnlockAwt;
    awt->GetComponent = GetComponent;
  }
  return JNI_TRUE;
}
