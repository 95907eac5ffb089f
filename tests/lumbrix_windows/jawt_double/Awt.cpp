// JAWT_GetAWT and the functions of the JAWT structure and of its drawing
// surfaces, as a Java 8 runtime offers them (JAWT 1.3, 1.4 and 1.7). Each
// call is counted; a call a real AWT would fail or crash on is counted as
// a misuse and does nothing.
#include <jawt_md.h>

#include "Surfaces.h"

namespace jawtdouble {

std::atomic<bool> theAwtRefused{false};

jawt_bookkeeping::DrawingSurfaces& Surfaces() {
  // Lives as long as the process: a surface may be freed while it ends.
  static auto* surfaces = new jawt_bookkeeping::DrawingSurfaces(jawt_bookkeeping::SameReference);
  return *surfaces;
}

namespace {

using jawt_bookkeeping::Counts;

// Null, counted, for a component the test did not bind.
JAWT_DrawingSurface* JNICALL GetDrawingSurface(JNIEnv* theEnv, jobject theTarget) {
  jawt_bookkeeping::DrawingSurfaces& surfaces = Surfaces();
  surfaces.Count(&Counts::getDrawingSurface);
  if (theEnv == nullptr) {
    surfaces.Misuse("GetDrawingSurface without a JNIEnv");
    return nullptr;
  }
  if (!surfaces.IsBound(theEnv, theTarget)) {
    surfaces.Count(&Counts::nullSurfaces);
    return nullptr;
  }
  return surfaces.NewSurface(theEnv, theTarget);
}

void JNICALL FreeDrawingSurface(JAWT_DrawingSurface* theSurface) {
  Surfaces().FreeSurface(theSurface);
}

void JNICALL AwtLock(JNIEnv*) { Surfaces().Count(&Counts::awtLock); }

void JNICALL AwtUnlock(JNIEnv*) { Surfaces().Count(&Counts::awtUnlock); }

jobject JNICALL GetComponent(JNIEnv*, void*) {
  Surfaces().Count(&Counts::getComponent);
  return nullptr;
}

}  // namespace
}  // namespace jawtdouble

using namespace jawtdouble;

extern "C" JNIEXPORT jboolean JNICALL JAWT_GetAWT(JNIEnv* theEnv, JAWT* theAwt) {
  jawt_bookkeeping::DrawingSurfaces& surfaces = Surfaces();
  if (theEnv == nullptr || theAwt == nullptr) {
    surfaces.Count(&jawt_bookkeeping::Counts::getAwt);
    surfaces.Misuse("JAWT_GetAWT without a JNIEnv or a JAWT to fill");
    return JNI_FALSE;
  }
  jint version = theAwt->version;
  bool known =
      version == JAWT_VERSION_1_3 || version == JAWT_VERSION_1_4 || version == JAWT_VERSION_1_7;
  bool granted = known && !theAwtRefused;
  surfaces.CountGetAwt(version, !granted);
  if (!granted) return JNI_FALSE;
  theAwt->GetDrawingSurface = GetDrawingSurface;
  theAwt->FreeDrawingSurface = FreeDrawingSurface;
  if (version != JAWT_VERSION_1_3) {
    theAwt->Lock = AwtLock;
    theAwt->Unlock = AwtUnlock;
    theAwt->GetComponent = GetComponent;
  }
  return JNI_TRUE;
}
