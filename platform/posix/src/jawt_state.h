// What the stand-in's JAWT shares between its parts. Internal to the library.
#ifndef LAUNCHSVC_STANDIN_JAWT_STATE_H
#define LAUNCHSVC_STANDIN_JAWT_STATE_H

#include <jawt_md.h>

#include "jawt/drawing_surfaces.h"

namespace standin::jawt {

// The components bound to windows, the surfaces handed out and the calls,
// telling components apart with IsSameObject. Each bound component is held
// by a global reference until its binding ends.
jawt_bookkeeping::DrawingSurfaces& Surfaces();

// Whether this lock is scripted to fail (by the test API).
bool TakeLockFailure();

// The drawing surface functions.
JAWT_DrawingSurface* JNICALL GetDrawingSurface(JNIEnv* env, jobject target);
void JNICALL FreeDrawingSurface(JAWT_DrawingSurface* ds);

}  // namespace standin::jawt

#endif
