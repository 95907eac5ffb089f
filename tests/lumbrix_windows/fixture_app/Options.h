// The fixture application's two command lines:
//
//   application --record FILE --handles FILE [--reply-delay-ms N]
//               [--lifetime-ms N] (--top TITLE (--child TITLE
//               (--grandchild TITLE)*)*)+
//     windows with those titles, each child below the --top before it and
//     each grandchild below the --child before it; every WM_COPYDATA in the
//     record, each answered after N ms (0 unless set); the application
//     ends after --lifetime-ms (two minutes unless set).
//
//   send --window HWND --code N [--bytes HEX] [--timeout-ms N]
//     one WM_COPYDATA with those bytes (none unless set) to the window,
//     waiting at most N ms (5000 unless set); prints "result <n>" and
//     exits with 0, or prints "failed error <n>" and exits with 1.
//
// Numbers are decimal or 0x-prefixed hex.
#ifndef LUMBRIX_TESTS_FIXTURE_APP_OPTIONS_H
#define LUMBRIX_TESTS_FIXTURE_APP_OPTIONS_H

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace fixtureapp {

struct PlannedWindow {
  std::string title;
  std::vector<PlannedWindow> children;
};

struct ApplicationOptions {
  std::string recordPath;
  std::string handlesPath;
  DWORD replyDelayMs = 0;
  DWORD lifetimeMs = 120000;
  std::vector<PlannedWindow> tops;
};

struct SendOptions {
  HWND window = nullptr;
  ULONG_PTR code = 0;
  std::string bytes;
  DWORD timeoutMs = 5000;
};

// The options after the mode word; none, with theError set, for a command
// line that is not one of the above.
std::optional<ApplicationOptions> ParseApplication(const std::vector<std::string>& theArguments,
                                                   std::string& theError);
std::optional<SendOptions> ParseSend(const std::vector<std::string>& theArguments,
                                     std::string& theError);

}  // namespace fixtureapp

#endif
