// Window procedures: reading and replacing them (subclassing), calling a
// previous one, and the default procedure.
#include <algorithm>
#include <cstring>

#include "standin_testing.h"
#include "windows_state.h"

namespace {

using standin::windows::TheWindowSystem;
using standin::windows::Window;
using standin::windows::WindowSystem;

std::mutex hooksMutex;
std::map<HWND, std::function<void()>> beforeProcedureChange;

void RunHook(HWND window) {
  std::function<void()> action;
  {
    std::lock_guard<std::mutex> lock(hooksMutex);
    auto it = beforeProcedureChange.find(window);
    if (it == beforeProcedureChange.end()) return;
    action = std::move(it->second);
    beforeProcedureChange.erase(it);
  }
  action();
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

}  // namespace

// Neither function clears the last error when it succeeds.
extern "C" LONG_PTR WINAPI GetWindowLongPtrA(HWND hWnd, int nIndex) {
  WindowSystem& system = TheWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  Window* window = system.Find(hWnd);
  switch (Resolve(window, nIndex)) {
    case Field::kProcedure: return reinterpret_cast<LONG_PTR>(window->procedure);
    case Field::kUserData: return window->userData;
    case Field::kNone: break;
  }
  return 0;
}

extern "C" LONG_PTR WINAPI SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  if (nIndex == GWLP_WNDPROC) RunHook(hWnd);
  WindowSystem& system = TheWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  Window* window = system.Find(hWnd);
  LONG_PTR previous = 0;
  switch (Resolve(window, nIndex)) {
    case Field::kProcedure:
      previous = reinterpret_cast<LONG_PTR>(window->procedure);
      window->procedure = reinterpret_cast<WNDPROC>(dwNewLong);
      break;
    case Field::kUserData:
      previous = window->userData;
      window->userData = dwNewLong;
      break;
    case Field::kNone: break;
  }
  return previous;
}

extern "C" LRESULT WINAPI CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam,
                                          LPARAM lParam) {
  if (lpPrevWndFunc == nullptr) return 0;
  return lpPrevWndFunc(hWnd, Msg, wParam, lParam);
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

namespace standin::testing {

void BeforeNextProcedureChange(HWND window, std::function<void()> action) {
  std::lock_guard<std::mutex> lock(hooksMutex);
  beforeProcedureChange[window] = std::move(action);
}

}  // namespace standin::testing
