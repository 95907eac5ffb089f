// One run of an installation's launchsvc without arguments, as the service
// control manager starts it: the stand-in's manager scripted through
// STANDIN_SCM_SCRIPT, its record (STANDIN_SCM_RECORD) beside the
// installation, and the scenario class's record as the file a control can
// wait for (await-file).
#ifndef LAUNCHSVC_TESTS_SERVICE_SERVICERUN_H
#define LAUNCHSVC_TESTS_SERVICE_SERVICERUN_H

#include <optional>
#include <string>
#include <vector>

#include "ConsoleRun.h"
#include "LogLines.h"
#include "ManagerRecord.h"
#include "OutputFile.h"

namespace servicetest {

using scenarios::Environment;
using scenarios::Installation;

// The names launchsvc runs its service under, and the INFO lines of a run.
extern const std::string kServiceName;
extern const std::string kShownService;  // Service "<display name>" (<name>)
extern const std::string kStartingLine;
extern const std::string kStartedLine;
extern const std::string kStoppingLine;
extern const std::string kStoppedLine;

// Script items: a control sent once the service has reported the trigger
// state and the scenario class has recorded "main-waiting" (so the Java
// main is known to run and to wait for its cleanup).
std::string ControlOnceWaiting(unsigned theControl, const std::string& theTrigger = "running");
// The same, once the scenario class has recorded theLine.
std::string ControlOnceRecorded(unsigned theControl, const std::string& theTrigger,
                                const std::string& theLine);

class ServiceRun {
 public:
  // theScript is prefixed with "dispatch; await-file=<scenario record>;"
  // unless theStartedByManager is false, when no script is given at all.
  // theSetup, if any, runs on the run's profile before the start.
  ServiceRun(const Installation& theInstallation, const std::string& theScript,
             const Environment& theEnvironment = {}, bool theStartedByManager = true,
             const scenarios::ProfileSetup& theSetup = nullptr);

  // Waits for the end of the process (30 s at most).
  std::optional<testsupport::ProcessResult> WaitForEnd() { return itsRun.WaitForEnd(); }

  ManagerRecord Manager() const { return ManagerRecord(itsManagerRecord); }
  scenarios::ScenarioRecord Scenario() const { return itsRun.Record(); }
  std::vector<testsupport::LogLine> Log() const { return testsupport::ParseLogLines(itsRun.Log()); }
  std::vector<std::string> LogAt(const std::string& theLevel) const {
    return testsupport::TextsAt(Log(), theLevel);
  }

  // The service's output file as the run left it (TalvikViewerLaunchServiceShell.out.log
  // beside the log), and its path.
  std::string OutputLog() const { return itsRun.OutputLog(); }
  std::filesystem::path OutputLogFile() const { return itsRun.OutputLogFile(); }
  // What the run's program and its JVM printed into it: its lines after
  // what theEarlier held, without the start lines, the JVM's warning lines,
  // its line naming JAVA_TOOL_OPTIONS and the JNI checks' report on signal
  // handlers (as WaitForEnd leaves the process's own streams).
  expected::OutputParts Output(const std::string& theEarlier = "") const;

  // The INFO line naming the installation's JVM library once a JVM exists.
  const std::string& JvmCreatedLine() const { return itsJvmCreatedLine; }

  // Output, scenario record, manager record and log, for failure messages.
  std::string Transcript() const;

 private:
  std::filesystem::path itsManagerRecord;
  std::string itsJvmCreatedLine;
  scenarios::ConsoleRun itsRun;
};

}  // namespace servicetest

#endif
