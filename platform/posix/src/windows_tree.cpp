// Windows in their tree: relations, titles and destruction. Windows are
// made by the test support (testing/src/test_windows.cpp).
#include <algorithm>
#include <cstring>

#include "windows_state.h"
#include "windows_translation.h"

namespace {

using standin::windows::CurrentQueue;
using standin::windows::Deliver;
using standin::windows::TheWindowSystem;
using standin::windows::Window;
using standin::windows::WindowSystem;

// Answers questions about the window tree and takes windows down. GetWindow, GetParent, IsWindow
// and the two text functions look the handle up under the system's mutex, and GetWindow leaves
// sibling relations to Sibling, which expects that mutex to be held. DestroyWindow checks the
// owner and marks the window as destroying, then DestroyTree walks down through the children. The
// mutex is not recursive, so it is released before a message goes out: a window procedure may call
// back into these functions.
HWND Sibling(WindowSystem& system, const Window& window, UINT relation) {
  const std::vector<HWND>& siblings = system.Siblings(window);
  auto at = std::find(siblings.begin(), siblings.end(), window.handle);
  switch (relation) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    // With siblings A, B, C and the window B, this gives C and the case below gives A. For C there
    // is no next one and the result is null, with the last error untouched.
    case GW_HWNDNEXT: return at + 1 == siblings.end() ? nullptr : *(at + 1);
    case GW_HWNDPREV: return at == siblings.begin() ? nullptr : *(at - 1);
    default: return nullptr;
  }
}

// WM_DESTROY to the window, then its children are destroyed, then
// WM_NCDESTROY, after which the handle is no longer valid.
void DestroyTree(HWND handle) {
  WindowSystem& system = TheWindowSystem();
  Deliver(handle, WM_DESTROY, 0, 0, SMTO_NORMAL, std::nullopt);
  std::vector<HWND> children;
  {
    std::lock_guard<std::mutex> lock(system.mutex);
    Window* window = system.Find(handle);
    // The message ran without the mutex, so the handle is looked up again. If it has gone by now,
    // WM_NCDESTROY is not sent either.
    if (window == nullptr) return;
    // Copied after WM_DESTROY, so the list reflects what the handler did to the children, and the
    // loop below can run without the mutex.
    children = window->children;
  }
  for (HWND child : children) {
    {
      std::lock_guard<std::mutex> lock(system.mutex);
      Window* window = system.Find(child);
      // A handler run for an earlier child may have destroyed this one or begun to. Test and mark
      // share one lock, so two callers cannot both take the child.
      if (window == nullptr || window->destroying) continue;
      window->destroying = true;
    }
    // Depth first: a parent P with children A and B gets WM_DESTROY, then A gets both of its
    // messages, then B both, and P gets WM_NCDESTROY last.
    DestroyTree(child);
  }
  Deliver(handle, WM_NCDESTROY, 0, 0, SMTO_NORMAL, std::nullopt);
  std::lock_guard<std::mutex> lock(system.mutex);
  standin::windows::ForgetWindow(system, handle);
}

}  // namespace

extern "C" HWND WINAPI GetWindow(HWND hWnd, UINT uCmd) {
  WindowSystem& system = TheWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  Window* window = system.Find(hWnd);
  if (window == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (uCmd == GW_CHILD) return window->children.empty() ? nullptr : window->children.front();
  // Owners are not modelled: the answer is null without an error.
  if (uCmd == GW_OWNER) return nullptr;
  // GW_CHILD is 5, so 6 (GW_ENABLEDPOPUP) and above are refused here, while 0 to 3 go on to
  // Sibling.
  if (uCmd > GW_CHILD) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return Sibling(system, *window, uCmd);
}

extern "C" HWND WINAPI GetParent(HWND hWnd) {
  WindowSystem& system = TheWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  Window* window = system.Find(hWnd);
  if (window == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // A null parent is returned without touching the last error, which sets it apart from an invalid
  // handle.
  return window->parent;
}

// A window of this process is asked for its text with WM_GETTEXT; another
// process's title is copied as it stands.
extern "C" int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount) {
  // Emptied before the first check, so a caller that ignores the return value still reads an empty
  // string after a failure.
  if (lpString != nullptr && nMaxCount > 0) lpString[0] = '\0';
  WindowSystem& system = TheWindowSystem();
  std::unique_lock<std::mutex> lock(system.mutex);
  Window* window = system.Find(hWnd);
  if (window == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (lpString == nullptr || nMaxCount <= 0) return 0;
  if (window->otherProcess) {
    // One place is kept for the terminator: a title of 10 bytes with nMaxCount 5 gives 4 bytes and
    // a null, and returns 4.
    std::size_t n = std::min(window->title.size(), static_cast<std::size_t>(nMaxCount - 1));
    std::memcpy(lpString, window->title.data(), n);
    lpString[n] = '\0';
    return static_cast<int>(n);
  }
  lock.unlock();
  auto outcome = Deliver(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount),
                         reinterpret_cast<LPARAM>(lpString), SMTO_NORMAL, std::nullopt);
  if (!outcome.delivered) {
    SetLastError(outcome.error);
    return 0;
  }
  return static_cast<int>(outcome.result);
}

// The window's own text, of whichever process, without a message.
extern "C" int WINAPI InternalGetWindowText(HWND hWnd, LPWSTR pString, int cchMaxCount) {
  if (pString != nullptr && cchMaxCount > 0) pString[0] = u'\0';
  std::string title;
  {
    WindowSystem& system = TheWindowSystem();
    std::lock_guard<std::mutex> lock(system.mutex);
    Window* window = system.Find(hWnd);
    if (window == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    // Copied so that the conversion to UTF-16 runs outside the lock.
    title = window->title;
  }
  if (pString == nullptr || cchMaxCount <= 0) return 0;
  std::u16string units = standin::windows::AnsiToUnicode(title.data(), title.size());
  // The limit counts UTF-16 units, not bytes: "hello" with cchMaxCount 3 gives "he" and a null,
  // and returns 2.
  std::size_t n = std::min(units.size(), static_cast<std::size_t>(cchMaxCount - 1));
  units.copy(pString, n);
  pString[n] = u'\0';
  return static_cast<int>(n);
}

extern "C" BOOL WINAPI IsWindow(HWND hWnd) {
  WindowSystem& system = TheWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  // Still TRUE while WM_DESTROY and WM_NCDESTROY are handled, since DestroyTree forgets the handle
  // after both.
  return system.Find(hWnd) != nullptr ? TRUE : FALSE;
}

// Only the window's own thread may destroy it.
extern "C" BOOL WINAPI DestroyWindow(HWND hWnd) {
  std::shared_ptr<standin::windows::ThreadQueue> self = CurrentQueue();
  WindowSystem& system = TheWindowSystem();
  {
    std::lock_guard<std::mutex> lock(system.mutex);
    Window* window = system.Find(hWnd);
    if (window == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    if (window->owner != self) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    // A handler that destroys its own window again during destruction gets success here, without a
    // second round of messages.
    if (window->destroying) return TRUE;
    window->destroying = true;
  }
  DestroyTree(hWnd);
  return TRUE;
}
