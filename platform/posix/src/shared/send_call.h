// One call of SendMessageTimeoutA, SendMessageA or SendMessageW as the
// stand-in took it: what the window functions hand to the test support,
// and what the test API (standin_windows_testing.h) shows tests.
#ifndef LAUNCHSVC_STANDIN_SEND_CALL_H
#define LAUNCHSVC_STANDIN_SEND_CALL_H

#include <windows.h>

namespace standin::windows {

struct SendCall {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool timed;  // SendMessageTimeoutA, with the flags and time-out below
  UINT flags;
  UINT timeout;
  bool wantsResult;      // a result pointer was given
  bool unicode = false;  // SendMessageW
};

}  // namespace standin::windows

#endif
