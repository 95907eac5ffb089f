// Drawing surfaces of Java components: locked, they report the window the
// component is bound to.
#include "jawt_state.h"

namespace standin::jawt {

namespace {

using testing::JawtCalls;

// A surface with what the stand-in keeps of it; the public part first, so
// the pointer the caller holds is the surface's own.
struct Surface {
  JAWT_DrawingSurface surface;
  bool locked = false;
  bool lockedBefore = false;
  HWND window = nullptr;
};

struct Info {
  JAWT_DrawingSurfaceInfo info;
  JAWT_Win32DrawingSurfaceInfo win32;
};

Surface* Of(JAWT_DrawingSurface* surface) { return reinterpret_cast<Surface*>(surface); }

// The first lock of a surface reports every change; later ones none.
jint JNICALL Lock(JAWT_DrawingSurface* ds) {
  Count(&JawtCalls::lock);
  Surface* surface = Of(ds);
  if (TakeLockFailure()) return JAWT_LOCK_ERROR;
  HWND window = ComponentWindow(ds->env, ds->target);
  if (window == nullptr) return JAWT_LOCK_ERROR;
  surface->window = window;
  surface->locked = true;
  if (surface->lockedBefore) return 0;
  surface->lockedBefore = true;
  return JAWT_LOCK_CLIP_CHANGED | JAWT_LOCK_BOUNDS_CHANGED | JAWT_LOCK_SURFACE_CHANGED;
}

// Valid only while the surface is locked.
JAWT_DrawingSurfaceInfo* JNICALL GetDrawingSurfaceInfo(JAWT_DrawingSurface* ds) {
  Count(&JawtCalls::getDrawingSurfaceInfo);
  Surface* surface = Of(ds);
  if (!surface->locked) return nullptr;
  auto* info = new Info{};
  info->win32.hwnd = surface->window;
  info->info.platformInfo = &info->win32;
  info->info.ds = ds;
  info->info.clipSize = 1;
  info->info.clip = &info->info.bounds;
  return &info->info;
}

void JNICALL FreeDrawingSurfaceInfo(JAWT_DrawingSurfaceInfo* dsi) {
  Count(&JawtCalls::freeDrawingSurfaceInfo);
  delete reinterpret_cast<Info*>(dsi);
}

void JNICALL Unlock(JAWT_DrawingSurface* ds) {
  Count(&JawtCalls::unlock);
  Of(ds)->locked = false;
}

}  // namespace

// Null for a null target or one that is not a java.awt.Component. The
// surface holds a global reference to its target until it is freed.
JAWT_DrawingSurface* JNICALL GetDrawingSurface(JNIEnv* env, jobject target) {
  Count(&JawtCalls::getDrawingSurface);
  if (env == nullptr || target == nullptr) return nullptr;
  jclass component = env->FindClass("java/awt/Component");
  if (component == nullptr) {
    env->ExceptionClear();
    return nullptr;
  }
  bool isComponent = env->IsInstanceOf(target, component) == JNI_TRUE;
  env->DeleteLocalRef(component);
  if (!isComponent) return nullptr;

  auto* surface = new Surface{};
  surface->surface.env = env;
  surface->surface.target = env->NewGlobalRef(target);
  surface->surface.Lock = Lock;
  surface->surface.GetDrawingSurfaceInfo = GetDrawingSurfaceInfo;
  surface->surface.FreeDrawingSurfaceInfo = FreeDrawingSurfaceInfo;
  surface->surface.Unlock = Unlock;
  return &surface->surface;
}

void JNICALL FreeDrawingSurface(JAWT_DrawingSurface* ds) {
  Count(&JawtCalls::freeDrawingSurface);
  if (ds == nullptr) return;
  if (ds->target != nullptr) ds->env->DeleteGlobalRef(ds->target);
  delete Of(ds);
}

}  // namespace standin::jawt
