// A viewer window in the test process: a window of a class of its own,
// owned by a pump thread, whose window procedure notes every message a
// test cares about and answers WM_COPYDATA with kViewerAnswer. It stands
// for the native window of a Java component that Lumbrix subclasses.
#ifndef LUMBRIX_TESTS_HARNESS_VIEWERWINDOW_H
#define LUMBRIX_TESTS_HARNESS_VIEWERWINDOW_H

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

#include "PumpThread.h"

namespace lumbrixtest {

inline constexpr LRESULT kViewerAnswer = 0x4C4D;
// Sent by tests to see that messages still reach the window's procedure;
// answered with kProbeAnswer.
inline constexpr UINT kProbeMessage = WM_USER + 0x21;
inline constexpr LRESULT kProbeAnswer = 0x5052;

// One message the window's own procedure got.
struct ViewerMessage {
  UINT message = 0;
  WPARAM wParam = 0;
  unsigned long long code = 0;  // WM_COPYDATA: dwData and the cbData bytes
  std::string bytes;
  DWORD thread = 0;  // the thread the procedure ran on
};

class ViewerWindow {
 public:
  // An ANSI window (RegisterClassA), or a Unicode one (RegisterClassW), as
  // the toolkit of a Java runtime makes them.
  enum class CharacterSet { kAnsi, kUnicode };

  explicit ViewerWindow(PumpThread& thePump, CharacterSet theSet = CharacterSet::kAnsi);
  // Destroys the window on its thread unless it is gone already.
  ~ViewerWindow();
  ViewerWindow(const ViewerWindow&) = delete;
  ViewerWindow& operator=(const ViewerWindow&) = delete;

  HWND Handle() const { return itsWindow; }
  void Destroy();

  // What the window's procedure got, WM_COPYDATA, kProbeMessage, WM_CHAR
  // and WM_SETTEXT (bytes: the text's UTF-16 units, two bytes each, for a
  // Unicode window) only.
  std::vector<ViewerMessage> Received() const;

  // Called by the window procedures.
  void Note(const ViewerMessage& theMessage);

 private:
  PumpThread& itsPump;
  HWND itsWindow = nullptr;
  mutable std::mutex itsMutex;
  std::vector<ViewerMessage> itsReceived;
};

}  // namespace lumbrixtest

#endif
