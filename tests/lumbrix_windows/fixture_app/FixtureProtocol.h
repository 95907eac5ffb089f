// What the fixture 3D application and the tests that drive it agree on:
// its window class, the message that hangs its thread, and the lines of
// its record and of its handle report.
//
// Record, one line per event, on disk when the event is over:
//   copydata window=0x<hwnd> code=<dwData> size=<cbData> bytes=<hex, lower case>
//   hang window=0x<hwnd> ms=<n>        the thread stops pumping for n ms
//   hang over                           and pumps again
// Handle report, written whole once every window exists:
//   top 0x<hwnd> <title>
//   child 0x<hwnd> <title>              a child of the top window above it
//   grandchild 0x<hwnd> <title>         a child of the child above it
//   end
#ifndef LUMBRIX_TESTS_FIXTURE_APP_FIXTUREPROTOCOL_H
#define LUMBRIX_TESTS_FIXTURE_APP_FIXTUREPROTOCOL_H

#include <windows.h>

namespace fixtureapp {

inline constexpr const char* kWindowClass = "LumbrixFixtureApplication";

// Posted to any window of the application: its thread sleeps wParam ms
// before it reads its next message.
inline constexpr UINT kHangMessage = WM_APP + 1;

// What every window answers a WM_COPYDATA with.
inline constexpr LRESULT kCopyDataAnswer = TRUE;

}  // namespace fixtureapp

#endif
