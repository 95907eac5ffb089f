// Test windows on Windows: hidden windows of one class whose procedure is
// DefWindowProcA; a child is a WS_CHILD window of its parent.
#include "TestWindows.h"

namespace testwindows {
namespace {

constexpr const char* kClassName = "LaunchsvcTestWindow";

bool RegisterTestClass() {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = kClassName;
  return RegisterClassA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

HWND Create(const std::string& title, HWND parent) {
  static const bool registered = RegisterTestClass();
  if (!registered) return nullptr;
  DWORD style = parent != nullptr ? WS_CHILD : WS_OVERLAPPEDWINDOW;
  return CreateWindowExA(0, kClassName, title.c_str(), style, 0, 0, 100, 100, parent, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

}  // namespace testwindows
