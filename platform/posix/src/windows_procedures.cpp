// Window procedures: reading and replacing them (subclassing) with the
// functions of either character set, calling a previous one, and the
// default procedures.
//
// A procedure read with the functions of the other character set than its
// own comes back as a handle, which only CallWindowProcA or W understand
// (called directly it crashes, as it does on the system). Installing a
// procedure makes the window's character set the set of the function that
// installed it, or, for such a handle, the set of the procedure it stands
// for.
#include <algorithm>
#include <cstring>

#include "support_hooks.h"
#include "windows_state.h"
#include "windows_translation.h"

namespace {

using standin::windows::CallProcedure;
using standin::windows::Procedure;
using standin::windows::TheWindowSystem;
using standin::windows::Window;
using standin::windows::WindowSystem;

// Handles lie where no code of a process can: above the user address space.
constexpr std::uintptr_t kFirstHandle = 0xFFFF'F000'0000'0000u;

// The procedure as the functions of one set give it. The lock must be held.
LONG_PTR ProcedureValue(WindowSystem& system, const Procedure& procedure, bool unicode) {
  if (procedure.unicode == unicode || procedure.function == nullptr) {
    return reinterpret_cast<LONG_PTR>(procedure.function);
  }
  auto& handles = system.procedureHandles;
  auto same = [&](const Procedure& known) {
    return known.function == procedure.function && known.unicode == procedure.unicode;
  };
  auto it = std::find_if(handles.begin(), handles.end(), same);
  if (it == handles.end()) it = handles.insert(handles.end(), procedure);
  return static_cast<LONG_PTR>(kFirstHandle + static_cast<std::uintptr_t>(it - handles.begin()));
}

// What a value given to a function of one set stands for. The lock must be
// held.
Procedure ResolveProcedure(WindowSystem& system, LONG_PTR value, bool unicode) {
  auto number = static_cast<std::uintptr_t>(value);
  if (number >= kFirstHandle && number - kFirstHandle < system.procedureHandles.size()) {
    return system.procedureHandles[number - kFirstHandle];
  }
  return Procedure{reinterpret_cast<WNDPROC>(value), unicode};
}

enum class Field { kNone, kProcedure, kUserData };

// The field an index names; kNone, with the last error set, when the
// window or the index is unknown or the field is out of this process's
// reach.
Field Resolve(const Window* window, int index) {
  if (window == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return Field::kNone;
  }
  if (index == GWLP_WNDPROC) {
    if (!window->otherProcess) return Field::kProcedure;
    SetLastError(ERROR_ACCESS_DENIED);
    return Field::kNone;
  }
  if (index == GWLP_USERDATA) return Field::kUserData;
  SetLastError(ERROR_INVALID_INDEX);
  return Field::kNone;
}

// Neither function clears the last error when it succeeds.
LONG_PTR GetWindowLongPtrIn(HWND hWnd, int nIndex, bool unicode) {
  WindowSystem& system = TheWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  Window* window = system.Find(hWnd);
  switch (Resolve(window, nIndex)) {
    case Field::kProcedure: return ProcedureValue(system, window->procedure, unicode);
    case Field::kUserData: return window->userData;
    case Field::kNone: break;
  }
  return 0;
}

LONG_PTR SetWindowLongPtrIn(HWND hWnd, int nIndex, LONG_PTR dwNewLong, bool unicode) {
  if (nIndex == GWLP_WNDPROC) standin::support::ProcedureChangeComing(hWnd);
  WindowSystem& system = TheWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  Window* window = system.Find(hWnd);
  LONG_PTR previous = 0;
  switch (Resolve(window, nIndex)) {
    case Field::kProcedure:
      previous = ProcedureValue(system, window->procedure, unicode);
      window->procedure = ResolveProcedure(system, dwNewLong, unicode);
      break;
    case Field::kUserData:
      previous = window->userData;
      window->userData = dwNewLong;
      break;
    case Field::kNone: break;
  }
  return previous;
}

LRESULT CallWindowProcIn(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam,
                         bool unicode) {
  if (lpPrevWndFunc == nullptr) return 0;
  Procedure procedure;
  // A function is called as it is; only a handle needs the table of them.
  if (reinterpret_cast<std::uintptr_t>(lpPrevWndFunc) < kFirstHandle) {
    procedure = Procedure{lpPrevWndFunc, unicode};
  } else {
    WindowSystem& system = TheWindowSystem();
    std::lock_guard<std::mutex> lock(system.mutex);
    procedure = ResolveProcedure(system, reinterpret_cast<LONG_PTR>(lpPrevWndFunc), unicode);
  }
  return CallProcedure(procedure, unicode, hWnd, Msg, wParam, lParam);
}

}  // namespace

extern "C" BOOL WINAPI IsWindowUnicode(HWND hWnd) {
  WindowSystem& system = TheWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  Window* window = system.Find(hWnd);
  return window != nullptr && window->procedure.unicode ? TRUE : FALSE;
}

extern "C" LONG_PTR WINAPI GetWindowLongPtrA(HWND hWnd, int nIndex) {
  return GetWindowLongPtrIn(hWnd, nIndex, false);
}

extern "C" LONG_PTR WINAPI GetWindowLongPtrW(HWND hWnd, int nIndex) {
  return GetWindowLongPtrIn(hWnd, nIndex, true);
}

extern "C" LONG_PTR WINAPI SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  return SetWindowLongPtrIn(hWnd, nIndex, dwNewLong, false);
}

extern "C" LONG_PTR WINAPI SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  return SetWindowLongPtrIn(hWnd, nIndex, dwNewLong, true);
}

extern "C" LRESULT WINAPI CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam,
                                          LPARAM lParam) {
  return CallWindowProcIn(lpPrevWndFunc, hWnd, Msg, wParam, lParam, false);
}

extern "C" LRESULT WINAPI CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam,
                                          LPARAM lParam) {
  return CallWindowProcIn(lpPrevWndFunc, hWnd, Msg, wParam, lParam, true);
}

// Answers the text messages from the window's title; every other message
// gets 0.
extern "C" LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (Msg != WM_GETTEXT && Msg != WM_GETTEXTLENGTH) return 0;
  WindowSystem& system = TheWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  Window* window = system.Find(hWnd);
  if (window == nullptr) return 0;
  if (Msg == WM_GETTEXTLENGTH) return static_cast<LRESULT>(window->title.size());
  auto* buffer = reinterpret_cast<char*>(lParam);
  if (buffer == nullptr || wParam == 0) return 0;
  std::size_t n = std::min(window->title.size(), static_cast<std::size_t>(wParam - 1));
  std::memcpy(buffer, window->title.data(), n);
  buffer[n] = '\0';
  return static_cast<LRESULT>(n);
}

// The same in UTF-16 units.
extern "C" LRESULT WINAPI DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (Msg != WM_GETTEXT && Msg != WM_GETTEXTLENGTH) return 0;
  std::string title;
  {
    WindowSystem& system = TheWindowSystem();
    std::lock_guard<std::mutex> lock(system.mutex);
    Window* window = system.Find(hWnd);
    if (window == nullptr) return 0;
    title = window->title;
  }
  std::u16string units = standin::windows::AnsiToUnicode(title.data(), title.size());
  if (Msg == WM_GETTEXTLENGTH) return static_cast<LRESULT>(units.size());
  auto* buffer = reinterpret_cast<WCHAR*>(lParam);
  if (buffer == nullptr || wParam == 0) return 0;
  std::size_t n = std::min(units.size(), static_cast<std::size_t>(wParam - 1));
  units.copy(buffer, n);
  buffer[n] = u'\0';
  return static_cast<LRESULT>(n);
}
