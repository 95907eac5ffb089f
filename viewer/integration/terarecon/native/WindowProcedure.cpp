/*
 * Wraps reading, replacing and calling a window procedure so that the caller's flag, not the
 * window's current state, picks the W or A function. The same flag must therefore accompany a
 * procedure from reading through to its call or restoration.
 */
#include "WindowProcedure.h"

namespace lumbrix {

bool IsUnicodeWindow(HWND theWindow) { return IsWindowUnicode(theWindow) != FALSE; }

WNDPROC ReadProcedure(HWND theWindow, bool theUnicode) {
  LONG_PTR value = theUnicode ? GetWindowLongPtrW(theWindow, GWLP_WNDPROC)
                              : GetWindowLongPtrA(theWindow, GWLP_WNDPROC);
  return reinterpret_cast<WNDPROC>(value);
}

LONG_PTR InstallProcedure(HWND theWindow, bool theUnicode, WNDPROC theProcedure) {
  auto value = reinterpret_cast<LONG_PTR>(theProcedure);
  // The new procedure can receive messages before the caller has stored the returned one.
  return theUnicode ? SetWindowLongPtrW(theWindow, GWLP_WNDPROC, value)
                    : SetWindowLongPtrA(theWindow, GWLP_WNDPROC, value);
}

LRESULT CallProcedure(const WindowProcedure& theProcedure, HWND theWindow, UINT theMessage,
                      WPARAM theWParam, LPARAM theLParam) {
  if (theProcedure.unicode) {
    return CallWindowProcW(theProcedure.procedure, theWindow, theMessage, theWParam, theLParam);
  }
  return CallWindowProcA(theProcedure.procedure, theWindow, theMessage, theWParam, theLParam);
}

}  // namespace lumbrix
