/*
 * Creates a window on a pump thread and records selected messages that reach its window procedure.
 * The constructor passes the object through CreateWindowEx, WM_NCCREATE stores it in the window,
 * and from then on both procedures find it there and add to its list. Creation, dispatch and
 * destruction happen on the pump thread while Received() may be called from another, so a mutex
 * guards the list. The pump must outlive the viewer, whose destructor still runs work on it.
 */
#include "ViewerWindow.h"

#include <optional>
#include <stdexcept>

namespace lumbrixtest {
namespace {

constexpr const char* kAnsiClass = "LumbrixTestViewerA";
constexpr const wchar_t* kUnicodeClass = L"LumbrixTestViewerW";

// Null until RememberOwner has stored the pointer, since the user data of a new window starts at
// zero.
ViewerWindow* Owner(HWND theWindow) {
  return reinterpret_cast<ViewerWindow*>(GetWindowLongPtrW(theWindow, GWLP_USERDATA));
}

// Notes the message if it is one of those a test reads; the answer when
// the procedure answers it itself, none when it goes on to the default.
std::optional<LRESULT> Note(HWND theWindow, UINT theMessage, WPARAM theWParam, LPARAM theLParam,
                            std::string theText) {
  ViewerWindow* owner = Owner(theWindow);
  if (owner == nullptr) return std::nullopt;
  ViewerMessage noted;
  noted.message = theMessage;
  noted.wParam = theWParam;
  noted.thread = GetCurrentThreadId();
  std::optional<LRESULT> answer;
  switch (theMessage) {
    case WM_COPYDATA: {
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(theLParam);
      noted.code = data->dwData;
      if (data->lpData != nullptr) {
        // Copied with its length, because the sender's data is valid only while the message is
        // handled and may contain NUL bytes. With a null lpData the bytes stay empty whatever
        // cbData says.
        noted.bytes.assign(static_cast<const char*>(data->lpData), data->cbData);
      }
      answer = kViewerAnswer;
      break;
    }
    case kProbeMessage: answer = kProbeAnswer; break;
    case WM_CHAR: break;
    case WM_SETTEXT: noted.bytes = std::move(theText); break;
    default: return std::nullopt;
  }
  owner->Note(noted);
  return answer;
}

// CREATESTRUCTA and CREATESTRUCTW differ only in the type of their string pointers, so
// lpCreateParams is read alike for both classes.
void RememberOwner(HWND theWindow, UINT theMessage, LPARAM theLParam) {
  if (theMessage != WM_NCCREATE) return;
  const auto* create = reinterpret_cast<const CREATESTRUCTW*>(theLParam);
  SetWindowLongPtrW(theWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
}

LRESULT CALLBACK AnsiProcedure(HWND theWindow, UINT theMessage, WPARAM theWParam,
                               LPARAM theLParam) {
  RememberOwner(theWindow, theMessage, theLParam);
  std::string text;
  if (theMessage == WM_SETTEXT && theLParam != 0) text = reinterpret_cast<const char*>(theLParam);
  // Tests whether there is an answer, not its value. WM_CHAR and WM_SETTEXT are noted but have
  // none, so the default procedure still handles them.
  if (std::optional<LRESULT> answer = Note(theWindow, theMessage, theWParam, theLParam, text)) {
    return *answer;
  }
  return DefWindowProcA(theWindow, theMessage, theWParam, theLParam);
}

LRESULT CALLBACK UnicodeProcedure(HWND theWindow, UINT theMessage, WPARAM theWParam,
                                  LPARAM theLParam) {
  RememberOwner(theWindow, theMessage, theLParam);
  std::string units;
  if (theMessage == WM_SETTEXT && theLParam != 0) {
    for (const wchar_t* c = reinterpret_cast<const wchar_t*>(theLParam); *c != 0; ++c) {
      // Low byte first: the unit 0x00E9 becomes the bytes E9 00.
      units += static_cast<char>(*c & 0xFF);
      units += static_cast<char>((*c >> 8) & 0xFF);
    }
  }
  if (std::optional<LRESULT> answer = Note(theWindow, theMessage, theWParam, theLParam, units)) {
    return *answer;
  }
  return DefWindowProcW(theWindow, theMessage, theWParam, theLParam);
}

void RegisterClasses() {
  // Registered once per process, as a second registration of the same name would fail; the result
  // is kept for later viewers.
  static const bool registered = []() {
    WNDCLASSEXA ansi{};
    ansi.cbSize = sizeof ansi;
    ansi.lpfnWndProc = AnsiProcedure;
    ansi.hInstance = GetModuleHandleA(nullptr);
    ansi.lpszClassName = kAnsiClass;
    WNDCLASSEXW unicode{};
    unicode.cbSize = sizeof unicode;
    unicode.lpfnWndProc = UnicodeProcedure;
    unicode.hInstance = GetModuleHandleW(nullptr);
    unicode.lpszClassName = kUnicodeClass;
    return RegisterClassExA(&ansi) != 0 && RegisterClassExW(&unicode) != 0;
  }();
  if (!registered) throw std::runtime_error("the viewer window classes are not registered");
}

}  // namespace

ViewerWindow::ViewerWindow(PumpThread& thePump, CharacterSet theSet) : itsPump(thePump) {
  RegisterClasses();
  DWORD error = 0;
  itsPump.Run([this, theSet, &error]() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (theSet == CharacterSet::kAnsi) {
      itsWindow = CreateWindowExA(0, kAnsiClass, "viewer", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240,
                                  nullptr, nullptr, instance, this);
    } else {
      itsWindow = CreateWindowExW(0, kUnicodeClass, L"viewer", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240,
                                  nullptr, nullptr, instance, this);
    }
    // Read on the pump thread, because the last error belongs to the thread that made the call.
    error = GetLastError();
  });
  if (itsWindow == nullptr) {
    throw std::runtime_error("no viewer window: error " + std::to_string(error));
  }
}

ViewerWindow::~ViewerWindow() { Destroy(); }

void ViewerWindow::Destroy() {
  // Only the thread that created a window can destroy it. IsWindow lets the destructor follow an
  // explicit Destroy().
  itsPump.Run([this]() {
    if (itsWindow != nullptr && IsWindow(itsWindow)) DestroyWindow(itsWindow);
  });
}

std::vector<ViewerMessage> ViewerWindow::Received() const {
  std::lock_guard<std::mutex> lock(itsMutex);
  return itsReceived;
}

void ViewerWindow::Note(const ViewerMessage& theMessage) {
  std::lock_guard<std::mutex> lock(itsMutex);
  itsReceived.push_back(theMessage);
}

}  // namespace lumbrixtest
