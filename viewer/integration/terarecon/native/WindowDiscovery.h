// Native windows of AWT components and of the 3D application.
#ifndef LUMBRIX_WINDOWDISCOVERY_H
#define LUMBRIX_WINDOWDISCOVERY_H

#include <jni.h>
#include <windows.h>

namespace lumbrix {

// The component's native window through the AWT native interface; 0 when
// any step of it fails.
HWND GetComponentWindow(JNIEnv* theEnv, jobject theComponent);

// The first direct child of the parent whose title (its first 255 bytes in
// the ANSI code page) holds "Aquarius iNtuition Edition"; else the first
// child; 0 when none. Titles are read without a message to any window, so
// a child whose thread is busy or hung holds nothing up.
HWND FindApplicationWindow(HWND theParent);

}  // namespace lumbrix

#endif
