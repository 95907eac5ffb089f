// Subclassing a viewer window so the 3D application's notifications reach
// a Java listener: the listener's registration, the forwarding procedure
// and the registration's end.
#ifndef LUMBRIX_SUBCLASSING_H
#define LUMBRIX_SUBCLASSING_H

#include <jni.h>
#include <windows.h>

namespace lumbrix {

// The subclassing procedure: hands notifications to the listener's
// handle(String), then every message to the window's previous procedure.
LRESULT CALLBACK ForwardingWndProc(HWND theWindow, UINT theMessage, WPARAM theWParam,
                                   LPARAM theLParam);

// Subclasses the window of the listener's parent component for it, or
// gives the window its own procedure back.
void Listen(JNIEnv* theEnv, jobject theListener);
void Unlisten(JNIEnv* theEnv, jobject theListener);

}  // namespace lumbrix

#endif
