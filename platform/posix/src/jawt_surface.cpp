// Drawing surfaces of Java components: locked, they report the window the
// component is bound to. A component without a window fails to lock, as
// one without a native peer does.
#include "jawt_state.h"

namespace standin::jawt {

jawt_bookkeeping::DrawingSurfaces& Surfaces() {
  // Lives as long as the process: a surface may be freed while it ends.
  static auto* surfaces =
      new jawt_bookkeeping::DrawingSurfaces(jawt_bookkeeping::SameObject, TakeLockFailure);
  return *surfaces;
}

// Null for a null target or one that is not a java.awt.Component. The
// surface holds a global reference to its target until it is freed.
JAWT_DrawingSurface* JNICALL GetDrawingSurface(JNIEnv* env, jobject target) {
  jawt_bookkeeping::DrawingSurfaces& surfaces = Surfaces();
  surfaces.Count(&jawt_bookkeeping::Counts::getDrawingSurface);
  if (env == nullptr || target == nullptr) {
    surfaces.Count(&jawt_bookkeeping::Counts::nullSurfaces);
    return nullptr;
  }
  jclass component = env->FindClass("java/awt/Component");
  if (component == nullptr) {
    env->ExceptionClear();
    surfaces.Count(&jawt_bookkeeping::Counts::nullSurfaces);
    return nullptr;
  }
  bool isComponent = env->IsInstanceOf(target, component) == JNI_TRUE;
  env->DeleteLocalRef(component);
  if (!isComponent) {
    surfaces.Count(&jawt_bookkeeping::Counts::nullSurfaces);
    return nullptr;
  }
  return surfaces.NewSurface(env, env->NewGlobalRef(target));
}

void JNICALL FreeDrawingSurface(JAWT_DrawingSurface* ds) {
  if (ds == nullptr) {
    Surfaces().Count(&jawt_bookkeeping::Counts::freeDrawingSurface);
    return;
  }
  if (jobject target = Surfaces().FreeSurface(ds)) ds->env->DeleteGlobalRef(target);
}

}  // namespace standin::jawt
