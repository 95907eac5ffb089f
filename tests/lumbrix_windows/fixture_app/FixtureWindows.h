// The application's windows on its one thread: top-level windows with
// titled children and grandchildren, each recording the WM_COPYDATA
// messages it receives, all hung at once by kHangMessage.
#ifndef LUMBRIX_TESTS_FIXTURE_APP_FIXTUREWINDOWS_H
#define LUMBRIX_TESTS_FIXTURE_APP_FIXTUREWINDOWS_H

#include <windows.h>

#include <string>
#include <vector>

#include "MessageLog.h"
#include "Options.h"

namespace fixtureapp {

class FixtureWindows {
 public:
  explicit FixtureWindows(const ApplicationOptions& theOptions);
  ~FixtureWindows();
  FixtureWindows(const FixtureWindows&) = delete;
  FixtureWindows& operator=(const FixtureWindows&) = delete;

  // Makes every window of the options; false, with theError set, when one
  // cannot be made.
  bool Create(std::string& theError);

  // The handle report (FixtureProtocol.h), written to a file beside the
  // final one and renamed, so a reader sees all of it or nothing.
  bool Report(const std::string& thePath, std::string& theError) const;

  // Pumps messages until the lifetime is over; the exit code.
  int Run();

  // What the window procedure does with a message.
  LRESULT Handle(HWND theWindow, UINT theMessage, WPARAM theWParam, LPARAM theLParam);

 private:
  struct Made {
    const char* kind;
    HWND window;
    std::string title;
  };

  HWND Make(const PlannedWindow& thePlan, HWND theParent, const char* theKind,
            std::string& theError);

  const ApplicationOptions& itsOptions;
  MessageLog itsLog;
  std::vector<Made> itsWindows;
};

}  // namespace fixtureapp

#endif
