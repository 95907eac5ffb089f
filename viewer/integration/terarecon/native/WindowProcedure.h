// A window's procedure read, replaced and called with the functions of one
// character set. A Unicode window (a Java runtime's toolkit makes its
// windows so) is subclassed with the W functions: a procedure installed
// with SetWindowLongPtrA makes it an ANSI window, whose text-bearing
// messages are converted to the ANSI code page and back, losing every
// character outside it. What one set's functions give is for that set's
// functions only: a procedure read with the other set's comes back as a
// handle that only that set's CallWindowProc understands.
#ifndef LUMBRIX_WINDOWPROCEDURE_H
#define LUMBRIX_WINDOWPROCEDURE_H

#include <windows.h>

namespace lumbrix {

// A procedure and the character set whose functions gave it.
struct WindowProcedure {
  WNDPROC procedure = nullptr;
  bool unicode = false;
};

// Whether the window takes its messages in UTF-16.
bool IsUnicodeWindow(HWND theWindow);

// The window's procedure as the set's GetWindowLongPtr gives it.
WNDPROC ReadProcedure(HWND theWindow, bool theUnicode);

// Installs theProcedure with the set's SetWindowLongPtr, which makes the
// window one of that set; returns the procedure it replaced as that set
// gives it, or 0 with the last error set when it failed (a success leaves
// the last error alone).
LONG_PTR InstallProcedure(HWND theWindow, bool theUnicode, WNDPROC theProcedure);

// Calls the procedure with its set's CallWindowProc.
LRESULT CallProcedure(const WindowProcedure& theProcedure, HWND theWindow, UINT theMessage,
                      WPARAM theWParam, LPARAM theLParam);

}  // namespace lumbrix

#endif
