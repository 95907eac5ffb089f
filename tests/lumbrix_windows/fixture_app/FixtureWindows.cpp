/*
 * Builds a tree of windows from the parsed options, reports their handles and then pumps messages
 * on the same thread until a timer ends the loop. The calls go in the order Create, Report, Run,
 * as the report lists what Create made and the timer set there is what stops Run. Messages reach
 * the object through a global pointer, which the constructor sets and the destructor clears, so
 * one instance may exist at a time. Sleeping inside a handler is how slow or hung behaviour is
 * produced, and it stalls all the windows together.
 */
#include "FixtureWindows.h"

#include <cstdint>
#include <cstdio>

#include "FixtureProtocol.h"
#include "Hex.h"

namespace fixtureapp {
namespace {

constexpr UINT_PTR kLifetimeTimer = 1;

// The one set of windows of the process, for the window procedure.
FixtureWindows* gWindows = nullptr;

LRESULT CALLBACK WindowProcedure(HWND theWindow, UINT theMessage, WPARAM theWParam,
                                 LPARAM theLParam) {
  if (gWindows != nullptr) return gWindows->Handle(theWindow, theMessage, theWParam, theLParam);
  return DefWindowProcA(theWindow, theMessage, theWParam, theLParam);
}

// Gives lower-case hex such as 0x1a2b, a form the send command's --window can read back. The
// longest text is 18 characters and a terminator, well within the buffer.
std::string HandleText(HWND theWindow) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%llx",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(theWindow)));
  return text;
}

std::string LastError(const char* theCall) {
  return std::string(theCall) + " failed with error " + std::to_string(GetLastError());
}

}  // namespace

// Keeps a reference to theOptions, which must outlive this object. The global is set before any
// window exists, because CreateWindowExA already sends messages to the procedure.
FixtureWindows::FixtureWindows(const ApplicationOptions& theOptions)
    : itsOptions(theOptions), itsLog(theOptions.recordPath) {
  gWindows = this;
}

FixtureWindows::~FixtureWindows() {
  // Goes from newest to oldest, so children are destroyed before their parents. The global is
  // cleared only afterwards, as DestroyWindow sends messages too.
  for (auto made = itsWindows.rbegin(); made != itsWindows.rend(); ++made) {
    if (IsWindow(made->window)) DestroyWindow(made->window);
  }
  gWindows = nullptr;
}

bool FixtureWindows::Create(std::string& theError) {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // A system colour is passed as its index plus one, so that index 0 does not look like a null
  // brush.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = kWindowClass;
  if (RegisterClassExA(&windowClass) == 0) {
    theError = LastError("RegisterClassExA");
    return false;
  }
  // Depth first, so itsWindows holds each parent just before its descendants. A top A with
  // children B and D, where B has a grandchild C, is stored as A, B, C, D, and the report relies
  // on this order to show who belongs to whom.
  for (const PlannedWindow& top : itsOptions.tops) {
    HWND topWindow = Make(top, nullptr, "top", theError);
    if (topWindow == nullptr) return false;
    for (const PlannedWindow& child : top.children) {
      HWND childWindow = Make(child, topWindow, "child", theError);
      if (childWindow == nullptr) return false;
      for (const PlannedWindow& grandchild : child.children) {
        if (Make(grandchild, childWindow, "grandchild", theError) == nullptr) return false;
      }
    }
  }
  // The lifetime starts once all windows exist. front() needs at least one top, which
  // ParseApplication guarantees.
  if (SetTimer(itsWindows.front().window, kLifetimeTimer, itsOptions.lifetimeMs, nullptr) == 0) {
    theError = LastError("SetTimer");
    return false;
  }
  return true;
}

// theKind is stored as a bare pointer, so it must be a string literal or live as long as this
// object.
HWND FixtureWindows::Make(const PlannedWindow& thePlan, HWND theParent, const char* theKind,
                          std::string& theError) {
  DWORD style = theParent == nullptr ? WS_OVERLAPPEDWINDOW : WS_CHILD;
  // Shifts each window by the number made before it: the third one is placed at 20, 20, relative
  // to its parent if it has one.
  int offset = static_cast<int>(itsWindows.size()) * 10;
  HWND window =
      CreateWindowExA(0, kWindowClass, thePlan.title.c_str(), style | WS_VISIBLE, offset, offset,
                      theParent == nullptr ? 480 : 200, theParent == nullptr ? 360 : 150, theParent,
                      nullptr, GetModuleHandleA(nullptr), nullptr);
  if (window == nullptr) {
    theError = LastError("CreateWindowExA") + " for \"" + thePlan.title + "\"";
    return nullptr;
  }
  itsWindows.push_back(Made{theKind, window, thePlan.title});
  return window;
}

bool FixtureWindows::Report(const std::string& thePath, std::string& theError) const {
  std::string text;
  for (const Made& made : itsWindows) {
    text += std::string(made.kind) + " " + HandleText(made.window) + " " + made.title + "\n";
  }
  text += "end\n";
  std::string part = thePath + ".part";
  HANDLE file = CreateFileA(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    theError = LastError("CreateFileA") + " for " + part;
    return false;
  }
  DWORD written = 0;
  BOOL ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
  if (!ok || written != text.size()) {
    theError = LastError("WriteFile") + " for " + part;
    return false;
  }
  // Only a fully written and closed file gets the final name, replacing a report left by an
  // earlier run.
  if (!MoveFileExA(part.c_str(), thePath.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    theError = LastError("MoveFileExA") + " to " + thePath;
    return false;
  }
  return true;
}

int FixtureWindows::Run() {
  MSG message;
  // GetMessageA returns 0 for WM_QUIT and -1 for an error, and either ends the loop.
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}

LRESULT FixtureWindows::Handle(HWND theWindow, UINT theMessage, WPARAM theWParam,
                               LPARAM theLParam) {
  switch (theMessage) {
    case WM_COPYDATA: {
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(theLParam);
      std::string bytes;
      // The data is valid only while the message is handled, so it is copied by length, zero bytes
      // included. With a null pointer the record has empty bytes but still shows the size sent.
      if (data->lpData != nullptr)
        bytes.assign(static_cast<const char*>(data->lpData), data->cbData);
      // Recorded before the delay, so a message whose sender gave up waiting is in the record all
      // the same. Code 7 with the bytes "Hi" ends in "code=7 size=2 bytes=4869".
      itsLog.Line("copydata window=" + HandleText(theWindow) +
                  " code=" + std::to_string(static_cast<unsigned long long>(data->dwData)) +
                  " size=" + std::to_string(data->cbData) + " bytes=" + HexFromBytes(bytes));
      // A slow application: the sender waits for the answer meanwhile.
      if (itsOptions.replyDelayMs > 0) Sleep(itsOptions.replyDelayMs);
      return kCopyDataAnswer;
    }
    case kHangMessage:
      // A hung application: the thread reads no message meanwhile.
      itsLog.Line("hang window=" + HandleText(theWindow) + " ms=" + std::to_string(theWParam));
      Sleep(static_cast<DWORD>(theWParam));
      itsLog.Line("hang over");
      return 0;
    case WM_TIMER:
      // A timer message is not delivered while the thread sleeps, so a hang or a slow reply that
      // outlasts the lifetime postpones the end.
      if (theWParam == kLifetimeTimer) {
        PostQuitMessage(0);
        return 0;
      }
      break;
    default: break;
  }
  return DefWindowProcA(theWindow, theMessage, theWParam, theLParam);
}

}  // namespace fixtureapp
