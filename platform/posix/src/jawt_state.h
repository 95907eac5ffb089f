// What the stand-in's JAWT shares between its parts. Internal to the library.
#ifndef LAUNCHSVC_STANDIN_JAWT_STATE_H
#define LAUNCHSVC_STANDIN_JAWT_STATE_H

#include <jawt_md.h>

#include "standin_jawt_testing.h"

namespace standin::jawt {

// The window bound to the component, or null.
HWND ComponentWindow(JNIEnv* env, jobject component);
// The component bound to the window as a new local reference, or null.
jobject WindowComponent(JNIEnv* env, HWND window);

// Whether this lock is scripted to fail.
bool TakeLockFailure();

// Counts a call: the member of the counts it goes to.
void Count(int testing::JawtCalls::*call);
void CountGetAwt(jint version);

// The drawing surface functions.
JAWT_DrawingSurface* JNICALL GetDrawingSurface(JNIEnv* env, jobject target);
void JNICALL FreeDrawingSurface(JAWT_DrawingSurface* surface);

}  // namespace standin::jawt

#endif
