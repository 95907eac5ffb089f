// The Win32 part of the AWT native interface: what a drawing surface's
// platformInfo points to on Windows, and what the stand-in's JAWT fills in.
#ifndef LAUNCHSVC_PLATFORM_JAWT_MD_H
#define LAUNCHSVC_PLATFORM_JAWT_MD_H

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
