// The test interface of the jawt.dll test double: what a test binds and
// reads back. The double exports these functions besides JAWT_GetAWT; a
// test finds them with GetProcAddress by the names below.
//
// The double stands in for the AWT native interface of a Java runtime that
// does not exist here. It knows no Java: a component is whatever jobject
// the test binds, and its drawing surface names the window bound with it.
#ifndef LUMBRIX_TESTS_JAWT_DOUBLE_JAWTDOUBLE_H
#define LUMBRIX_TESTS_JAWT_DOUBLE_JAWTDOUBLE_H

#include <windows.h>

#include <jni.h>

#include <cstddef>

extern "C" {

// What the surface of a bound component does.
struct JawtDoubleBinding {
  HWND window;           // the window its drawing surface info names
  jint lockResult;       // what Lock() returns: 0 or JAWT_LOCK_* bits
  jboolean infoMissing;  // GetDrawingSurfaceInfo() answers null
};

// Calls since the last reset.
struct JawtDoubleCounts {
  long getAwt;
  long refusedAwt;  // JAWT_GetAWT answered JNI_FALSE
  long getDrawingSurface;
  long nullSurfaces;  // GetDrawingSurface answered null (no binding)
  long freeDrawingSurface;
  long lock;
  long unlock;
  long getDrawingSurfaceInfo;
  long freeDrawingSurfaceInfo;
  long awtLock;  // the AWT-wide Lock/Unlock of JAWT 1.4
  long awtUnlock;
  long getComponent;
  long misuses;  // calls a real AWT would fail or crash on; see JawtDouble_FirstMisuse
  jint lastVersion;
};

// The component's surface names theBinding's window from now on.
using JawtDoubleBindFunction = void (*)(jobject theComponent, const JawtDoubleBinding* theBinding);
// The component has no surface any more: GetDrawingSurface answers null.
using JawtDoubleUnbindFunction = void (*)(jobject theComponent);
// JAWT_GetAWT answers JNI_FALSE while theRefuse is true.
using JawtDoubleRefuseAwtFunction = void (*)(jboolean theRefuse);
// No bindings, every count 0, the AWT granted.
using JawtDoubleResetFunction = void (*)();
using JawtDoubleGetCountsFunction = void (*)(JawtDoubleCounts* theCounts);
// The first misuse since the reset, NUL-terminated and cut to theSize; ""
// when there was none.
using JawtDoubleFirstMisuseFunction = void (*)(char* theBuffer, std::size_t theSize);

}  // extern "C"

#define JAWT_DOUBLE_BIND "JawtDouble_Bind"
#define JAWT_DOUBLE_UNBIND "JawtDouble_Unbind"
#define JAWT_DOUBLE_REFUSE_AWT "JawtDouble_RefuseAwt"
#define JAWT_DOUBLE_RESET "JawtDouble_Reset"
#define JAWT_DOUBLE_GET_COUNTS "JawtDouble_GetCounts"
#define JAWT_DOUBLE_FIRST_MISUSE "JawtDouble_FirstMisuse"

#endif
