// Test API of the stand-in's AWT native interface (JAWT_GetAWT): which
// window a Java component's drawing surface reports, scripted lock errors,
// and how often each JAWT function was called. Needs the JNI headers.
#ifndef LAUNCHSVC_STANDIN_JAWT_TESTING_H
#define LAUNCHSVC_STANDIN_JAWT_TESTING_H

#include <jni.h>
#include <windows.h>

#include <string>

namespace standin::testing {

// The component (compared with IsSameObject) gets the window as its native
// window: its drawing surface locks and reports it. A component without a
// window fails to lock with JAWT_LOCK_ERROR, as one without a native peer
// does. The stand-in holds a global reference until the binding ends.
void BindComponentWindow(JNIEnv* env, jobject component, HWND window);
void UnbindComponentWindow(JNIEnv* env, jobject component);
void ClearComponentWindows(JNIEnv* env);

// Makes the next Lock, or every Lock, of a drawing surface report
// JAWT_LOCK_ERROR.
void FailNextDrawingSurfaceLock();
void FailEveryDrawingSurfaceLock(bool fail);

struct JawtCalls {
  int getAwt = 0;
  jint lastVersion = 0;  // the version the last JAWT_GetAWT asked for
  int getDrawingSurface = 0;
  int freeDrawingSurface = 0;
  int lock = 0;
  int unlock = 0;
  int getDrawingSurfaceInfo = 0;
  int freeDrawingSurfaceInfo = 0;
  // Calls a real AWT would fail or crash on (a surface used on another
  // thread or after it was freed, a lock taken twice, an info asked for
  // without the lock...): each does nothing.
  int misuses = 0;
};
JawtCalls JawtCallCounts();
// The first misuse since the reset, "" if none.
std::string JawtFirstMisuse();
// Clears the counts and the scripted lock errors.
void ResetJawtCalls();

}  // namespace standin::testing

#endif
