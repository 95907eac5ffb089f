#include "WindowDiscovery.h"

#include <jawt_md.h>

#include <cstring>

namespace lumbrix {

namespace {

// A drawing surface, freed on every path.
class DrawingSurface {
 public:
  DrawingSurface(JAWT& awt, JNIEnv* env, jobject component)
      : itsAwt(awt), itsSurface(awt.GetDrawingSurface(env, component)) {}
  ~DrawingSurface() {
    if (itsSurface != nullptr) itsAwt.FreeDrawingSurface(itsSurface);
  }
  DrawingSurface(const DrawingSurface&) = delete;
  DrawingSurface& operator=(const DrawingSurface&) = delete;

  JAWT_DrawingSurface* get() const { return itsSurface; }

 private:
  JAWT& itsAwt;
  JAWT_DrawingSurface* itsSurface;
};

constexpr const char* kApplicationTitle = "Aquarius iNtuition Edition";

}  // namespace

HWND GetComponentWindow(JNIEnv* theEnv, jobject theComponent) {
  JAWT awt;
  std::memset(&awt, 0, sizeof awt);
  awt.version = JAWT_VERSION_1_4;
  if (JAWT_GetAWT(theEnv, &awt) == JNI_FALSE) return nullptr;

  DrawingSurface surface(awt, theEnv, theComponent);
  JAWT_DrawingSurface* ds = surface.get();
  if (ds == nullptr) return nullptr;
  // A lock error (a component without a native window yet) is not unlocked.
  if ((ds->Lock(ds) & JAWT_LOCK_ERROR) != 0) return nullptr;

  HWND window = nullptr;
  JAWT_DrawingSurfaceInfo* info = ds->GetDrawingSurfaceInfo(ds);
  if (info != nullptr) {
    auto* win32 = static_cast<JAWT_Win32DrawingSurfaceInfo*>(info->platformInfo);
    if (win32 != nullptr) window = win32->hwnd;
    ds->FreeDrawingSurfaceInfo(info);
  }
  ds->Unlock(ds);
  return window;
}

HWND FindApplicationWindow(HWND theParent) {
  HWND first = GetWindow(theParent, GW_CHILD);
  for (HWND child = first; child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    char title[256];
    int length = GetWindowTextA(child, title, sizeof title);
    if (length <= 0) continue;
    title[length < 256 ? length : 255] = '\0';
    if (std::strstr(title, kApplicationTitle) != nullptr) return child;
  }
  return first;
}

}  // namespace lumbrix
