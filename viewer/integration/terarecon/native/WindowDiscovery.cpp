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

// The title's first 255 bytes in the ANSI code page, as
// GetWindowTextA(window, title, 256) gives them, but read from the window's
// own text: GetWindowTextA sends WM_GETTEXT to a window of this process and
// waits, however long its thread takes to answer (for ever when it hangs).
// Returns the title's length; 0 for none.
int ReadTitle(HWND theWindow, char (&theTitle)[256]) {
  theTitle[0] = '\0';
  WCHAR text[256];
  // 255 units give at least 255 bytes in any ANSI code page.
  int units = InternalGetWindowText(theWindow, text, 256);
  if (units <= 0) return 0;
  // At most three bytes a unit, in the widest code page.
  char bytes[256 * 3];
  int length = WideCharToMultiByte(CP_ACP, 0, text, units, bytes, sizeof bytes, nullptr, nullptr);
  if (length <= 0) return 0;
  if (length > 255) length = 255;
  std::memcpy(theTitle, bytes, static_cast<std::size_t>(length));
  theTitle[length] = '\0';
  return length;
}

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
    if (ReadTitle(child, title) <= 0) continue;
    if (std::strstr(title, kApplicationTitle) != nullptr) return child;
  }
  return first;
}

}  // namespace lumbrix
