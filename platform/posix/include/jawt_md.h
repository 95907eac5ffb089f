// The Win32 part of the AWT native interface, as the stand-in's JAWT fills
// it in: what a drawing surface's platformInfo points to.
#ifndef LAUNCHSVC_STANDIN_JAWT_MD_H
#define LAUNCHSVC_STANDIN_JAWT_MD_H

#include <windows.h>

#include "jawt.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct jawt_Win32DrawingSurfaceInfo {
  // A component's window, or the bitmap or bits of an off-screen surface.
  union {
    HWND hwnd;
    HBITMAP hbitmap;
    void* pbits;
  };
  HDC hdc;
  HPALETTE hpalette;
} JAWT_Win32DrawingSurfaceInfo;

#ifdef __cplusplus
}
#endif

#endif
