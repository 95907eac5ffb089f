// Windows tests create, owned by the calling thread: the stand-in has no
// CreateWindowEx of its own (the product never creates a window).
#include <cstdint>
#include <memory>
#include <mutex>

#include "standin_testing.h"
#include "windows_state.h"

namespace {

using standin::windows::CurrentQueue;
using standin::windows::TheWindowSystem;
using standin::windows::Window;
using standin::windows::WindowSystem;

// Registers a window in the shared window system for the calling thread. CreateTestWindow checks
// the parent and the requested handle first, so a refused call adds nothing and returns null with
// the last error set; then it picks a handle, fills the map entry and links it among its siblings.
// All this happens under the system's mutex, which NewHandle expects its caller to hold.
std::uintptr_t Key(HWND handle) { return reinterpret_cast<std::uintptr_t>(handle); }

// Steps over handles that tests chose themselves: with nextHandle at 0x100, 0x100 taken and 0x110
// free, it returns 0x110 and leaves nextHandle at 0x120.
HWND NewHandle(WindowSystem& system) {
  while (system.windows.count(system.nextHandle) != 0) system.nextHandle += 0x10;
  HWND handle = reinterpret_cast<HWND>(system.nextHandle);
  system.nextHandle += 0x10;
  return handle;
}

}  // namespace

namespace standin::testing {

HWND CreateTestWindow(const WindowOptions& options) {
  std::shared_ptr<windows::ThreadQueue> self = CurrentQueue();
  WindowSystem& system = TheWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  if (options.parent != nullptr && system.Find(options.parent) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (options.handle != nullptr && system.Find(options.handle) != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HWND handle = options.handle != nullptr ? options.handle : NewHandle(system);
  Window& window = system.windows[Key(handle)];
  window.handle = handle;
  window.title = options.title;
  window.parent = options.parent;
  WNDPROC standard = options.unicode ? DefWindowProcW : DefWindowProcA;
  window.procedure = {options.procedure != nullptr ? options.procedure : standard, options.unicode};
  window.otherProcess = options.otherProcess;
  window.owner = self;
  system.Siblings(window).push_back(handle);
  return handle;
}

}  // namespace standin::testing
