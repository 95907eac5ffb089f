// JAWT_GetAWT and the functions of the JAWT structure and of its drawing
// surfaces, as a Java 8 runtime offers them (JAWT 1.3, 1.4 and 1.7). Each
// call is counted; a call a real AWT would fail or crash on is counted as
// a misuse and does nothing.
#include <jawt_md.h>

#include "State.h"

namespace jawtdouble {
namespace {

jint JNICALL Lock(JAWT_DrawingSurface* theSurface) {
  State& state = State::The();
  auto lock = state.Lock();
  ++state.counts.lock;
  Surface* surface = state.Use(theSurface, "Lock");
  if (surface == nullptr) return JAWT_LOCK_ERROR;
  if (surface->locked) {
    state.Misuse("Lock on a drawing surface already locked");
    return JAWT_LOCK_ERROR;
  }
  jint result = surface->binding.lockResult;
  // A lock that failed holds nothing.
  surface->locked = (result & JAWT_LOCK_ERROR) == 0;
  return result;
}

JAWT_DrawingSurfaceInfo* JNICALL GetDrawingSurfaceInfo(JAWT_DrawingSurface* theSurface) {
  State& state = State::The();
  auto lock = state.Lock();
  ++state.counts.getDrawingSurfaceInfo;
  Surface* surface = state.Use(theSurface, "GetDrawingSurfaceInfo");
  if (surface == nullptr) return nullptr;
  if (!surface->locked) {
    state.Misuse("GetDrawingSurfaceInfo on a drawing surface that is not locked");
    return nullptr;
  }
  if (surface->binding.infoMissing) return nullptr;
  if (surface->infoOut) {
    state.Misuse("GetDrawingSurfaceInfo again before FreeDrawingSurfaceInfo");
    return nullptr;
  }
  surface->win32.hwnd = surface->binding.window;
  surface->info.platformInfo = &surface->win32;
  surface->info.ds = &surface->ds;
  surface->infoOut = true;
  return &surface->info;
}

void JNICALL FreeDrawingSurfaceInfo(JAWT_DrawingSurfaceInfo* theInfo) {
  State& state = State::The();
  auto lock = state.Lock();
  ++state.counts.freeDrawingSurfaceInfo;
  if (Surface* surface = state.UseInfo(theInfo, "FreeDrawingSurfaceInfo")) {
    surface->infoOut = false;
  }
}

void JNICALL Unlock(JAWT_DrawingSurface* theSurface) {
  State& state = State::The();
  auto lock = state.Lock();
  ++state.counts.unlock;
  Surface* surface = state.Use(theSurface, "Unlock");
  if (surface == nullptr) return;
  if (!surface->locked) {
    state.Misuse("Unlock of a drawing surface that is not locked");
    return;
  }
  if (surface->infoOut) state.Misuse("Unlock with the drawing surface info not freed");
  surface->locked = false;
}

JAWT_DrawingSurface* JNICALL GetDrawingSurface(JNIEnv* theEnv, jobject theTarget) {
  State& state = State::The();
  auto lock = state.Lock();
  ++state.counts.getDrawingSurface;
  if (theEnv == nullptr) {
    state.Misuse("GetDrawingSurface without a JNIEnv");
    return nullptr;
  }
  Surface* surface = state.NewSurface(theTarget);
  if (surface == nullptr) {
    ++state.counts.nullSurfaces;
    return nullptr;
  }
  surface->ds.env = theEnv;
  surface->ds.target = theTarget;
  surface->ds.Lock = Lock;
  surface->ds.GetDrawingSurfaceInfo = GetDrawingSurfaceInfo;
  surface->ds.FreeDrawingSurfaceInfo = FreeDrawingSurfaceInfo;
  surface->ds.Unlock = Unlock;
  return &surface->ds;
}

void JNICALL FreeDrawingSurface(JAWT_DrawingSurface* theSurface) {
  State& state = State::The();
  auto lock = state.Lock();
  ++state.counts.freeDrawingSurface;
  Surface* surface = state.Use(theSurface, "FreeDrawingSurface");
  if (surface == nullptr) return;
  if (surface->locked) state.Misuse("FreeDrawingSurface of a drawing surface still locked");
  surface->freed = true;
}

void JNICALL AwtLock(JNIEnv*) {
  State& state = State::The();
  auto lock = state.Lock();
  ++state.counts.awtLock;
}

void JNICALL AwtUnlock(JNIEnv*) {
  State& state = State::The();
  auto lock = state.Lock();
  ++state.counts.awtUnlock;
}

jobject JNICALL GetComponent(JNIEnv*, void*) {
  State& state = State::The();
  auto lock = state.Lock();
  ++state.counts.getComponent;
  return nullptr;
}

}  // namespace
}  // namespace jawtdouble

using namespace jawtdouble;

extern "C" JNIEXPORT jboolean JNICALL JAWT_GetAWT(JNIEnv* theEnv, JAWT* theAwt) {
  State& state = State::The();
  auto lock = state.Lock();
  ++state.counts.getAwt;
  if (theEnv == nullptr || theAwt == nullptr) {
    state.Misuse("JAWT_GetAWT without a JNIEnv or a JAWT to fill");
    return JNI_FALSE;
  }
  jint version = theAwt->version;
  state.counts.lastVersion = version;
  bool known =
      version == JAWT_VERSION_1_3 || version == JAWT_VERSION_1_4 || version == JAWT_VERSION_1_7;
  if (!known || state.awtRefused) {
    ++state.counts.refusedAwt;
    return JNI_FALSE;
  }
  theAwt->GetDrawingSurface = GetDrawingSurface;
  theAwt->FreeDrawingSurface = FreeDrawingSurface;
  if (version != JAWT_VERSION_1_3) {
    theAwt->Lock = AwtLock;
    theAwt->Unlock = AwtUnlock;
    theAwt->GetComponent = GetComponent;
  }
  return JNI_TRUE;
}
