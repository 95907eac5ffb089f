// The record the stand-in's service control manager writes for a whole
// process (STANDIN_SCM_RECORD, see the stand-in's
// service_manager_testing.h), read back: the calls, the status reports, the
// controls delivered and the end of the dispatch.
#ifndef LAUNCHSVC_TESTS_SERVICE_MANAGERRECORD_H
#define LAUNCHSVC_TESTS_SERVICE_MANAGERRECORD_H

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "RecordedText.h"

namespace servicetest {

// One SetServiceStatus call as recorded.
struct Report {
  unsigned state = 0;
  unsigned accepted = 0;
  unsigned exitCode = 0;
  unsigned specificExitCode = 0;
  unsigned checkPoint = 0;
  unsigned waitHint = 0;
  bool ok = false;

  bool operator==(const Report& theOther) const;
};

// A report the manager took: state, check point and wait hint, the
// controls accepted (the stop and the shutdown controls but while starting)
// and exit codes.
Report Taken(unsigned theState, unsigned theCheckPoint, unsigned theWaitHint,
             unsigned theExitCode = 0, unsigned theSpecificExitCode = 0);

void PrintTo(const Report& theReport, std::ostream* theStream);

// The service states as reports carry them.
constexpr unsigned kStopped = 1;       // SERVICE_STOPPED
constexpr unsigned kStartPending = 2;  // SERVICE_START_PENDING
constexpr unsigned kStopPending = 3;   // SERVICE_STOP_PENDING
constexpr unsigned kRunning = 4;       // SERVICE_RUNNING

// The reports of a service that starts and is stopped once.
inline const std::vector<Report> kStartAndStop = {
    Taken(kStartPending, 1, 3000), Taken(kRunning, 0, 0), Taken(kStopPending, 2, 90000),
    Taken(kStopped, 0, 0)};

class ManagerRecord {
 public:
  // Reads the file as it is now; no file is an empty record.
  explicit ManagerRecord(const std::filesystem::path& theFile);

  const std::vector<std::string>& Lines() const { return itsLines; }
  std::vector<Report> Reports() const;
  // The status reports and thread starts in the order they happened:
  // "report <state>" for each report, "thread-start" for each thread the
  // process started with CreateThread.
  std::vector<std::string> ReportsAndThreadStarts() const;
  // The control codes sent to the handler, in order.
  std::vector<unsigned> Controls() const;
  // How the dispatch ended ("stopped", "service-main-returned",
  // "timed-out"); empty when it did not end.
  std::string DispatchEnd() const;
  // The "key=value" fields of the first "call <theFunction>" line; empty
  // when there is none. Values are as recorded (\xNN escapes).
  std::map<std::string, std::string> Call(const std::string& theFunction) const;
  std::string Text() const;

 private:
  std::vector<std::string> itsLines;
};

// A text as the record escapes it (RecordedText.h).
using expected::Recorded;

}  // namespace servicetest

#endif
