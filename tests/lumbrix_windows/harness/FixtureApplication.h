// The fixture 3D application (tests/lumbrix_windows/fixture_app) running
// as a child process for one test: started with its windows, waited for
// until it has reported their handles, its record read back, and killed
// when the object goes.
#ifndef LUMBRIX_TESTS_HARNESS_FIXTUREAPPLICATION_H
#define LUMBRIX_TESTS_HARNESS_FIXTUREAPPLICATION_H

#include <windows.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "RunningProcess.h"
#include "TemporaryFolder.h"

namespace lumbrixtest {

// One window of the application, as its handle report names it.
struct FixtureWindow {
  std::string kind;  // top, child, grandchild
  HWND window = nullptr;
  std::string title;
};

// One WM_COPYDATA the application received.
struct ReceivedCopyData {
  HWND window = nullptr;
  unsigned long long code = 0;
  unsigned long size = 0;
  std::string bytes;
};

class FixtureApplication {
 public:
  // theWindows: the --top, --child and --grandchild options of the
  // application (see fixture_app/Options.h). Throws std::runtime_error when
  // the application does not report its windows within 30 seconds.
  explicit FixtureApplication(const std::vector<std::string>& theWindows,
                              DWORD theReplyDelayMs = 0);
  ~FixtureApplication();
  FixtureApplication(const FixtureApplication&) = delete;
  FixtureApplication& operator=(const FixtureApplication&) = delete;

  const std::vector<FixtureWindow>& Windows() const { return itsWindows; }
  // The first window with that title; throws std::runtime_error if none.
  HWND Window(const std::string& theTitle) const;

  std::vector<std::string> Record() const;
  std::size_t Mark() const { return Record().size(); }
  // The WM_COPYDATA lines after a mark, parsed.
  std::vector<ReceivedCopyData> CopyDataSince(std::size_t theMark) const;
  // Until a record line starts with thePrefix; false after theTimeout.
  bool WaitForLine(const std::string& thePrefix, std::chrono::milliseconds theTimeout);

  // Posts the hang message: the application's thread stops reading
  // messages for theMilliseconds.
  void Hang(HWND theWindow, DWORD theMilliseconds) const;

  // Until theCondition holds; false after theTimeout or once the
  // application has ended.
  bool WaitFor(const std::function<bool()>& theCondition, std::chrono::milliseconds theTimeout) {
    return itsProcess->WaitFor(theCondition, theTimeout);
  }

  bool Running() { return itsProcess->Running(); }
  std::string StandardError() const { return itsProcess->StandardError(); }

 private:
  windowstest::TemporaryFolder itsFolder{"lumbrix-fixture"};
  std::filesystem::path itsRecordPath;
  std::filesystem::path itsHandlesPath;
  std::optional<testsupport::RunningProcess> itsProcess;
  std::vector<FixtureWindow> itsWindows;
};

// What the application's send mode did.
struct SendOutcome {
  bool sent = false;
  long long answer = 0;     // the receiver's result, when sent
  unsigned long error = 0;  // GetLastError() of the send, when not
  std::string output;       // everything it printed, for messages
};

// Runs the application in send mode: one WM_COPYDATA with theCode and
// theBytes from another process to theWindow. A run that does not end
// within 30 seconds fails with std::runtime_error.
SendOutcome SendFromFixture(HWND theWindow, unsigned long long theCode,
                            const std::string& theBytes);

// The application's window handles as it writes them ("0x1a2b").
std::string HandleText(HWND theWindow);

}  // namespace lumbrixtest

#endif
