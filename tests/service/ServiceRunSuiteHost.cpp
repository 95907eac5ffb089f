// The service-run suite on the host: launchsvc started by the stand-in's
// scripted control manager (STANDIN_SCM_SCRIPT) with the real JVM and the
// scenario jars; the manager's record gives every status report and
// control, the scenario record what the Java side did.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "LogLockHolder.h"
#include "ServiceRun.h"
#include "ServiceRunSuite.h"

namespace servicetest {
namespace {

using scenarios::Jar;
using suites::JavaSaw;
using suites::SendWhen;

const std::string kEarlierOutput = "what an earlier run printed\n";

Jar JarOf(const std::string& theScenario) {
  static const std::map<std::string, Jar> kJars = {
      {"waits-for-cleanup", Jar::kWaitsForCleanup},
      {"returns-at-once", Jar::kReturnsAtOnce},
      {"no-shell-class", Jar::kNoShellClass},
      {"static-initializer-fails", Jar::kStaticInitializerFails},
      {"no-main-method", Jar::kNoMainMethod},
      {"throws-from-main", Jar::kThrowsFromMain},
      {"throws-after-cleanup", Jar::kThrowsAfterCleanup},
      {"hangs-in-cleanup", Jar::kHangsInCleanup},
      {"ignores-cleanup", Jar::kIgnoresCleanup},
      {"no-cleanup-method", Jar::kNoCleanupMethod},
      {"proc-info-null", Jar::kProcInfoNull},
      {"proc-info-empty", Jar::kProcInfoEmpty},
      {"proc-info-many-scripts", Jar::kProcInfoManyScripts},
      {"proc-info-lines", Jar::kProcInfoLines},
      {"proc-info-with-nul", Jar::kProcInfoWithNul},
      {"proc-info-waits-for-cleanup", Jar::kProcInfoWaitsForCleanup},
      {"throws-from-proc-info", Jar::kThrowsFromProcInfo},
      {"prints-to-standard-output", Jar::kPrintsToStandardOutput},
  };
  auto found = kJars.find(theScenario);
  if (found == kJars.end()) throw std::invalid_argument("no jar for scenario " + theScenario);
  return found->second;
}

// The line the rig adds to the scenario record once the first stop is
// through, for a control that waits for it: only the log shows that moment.
const std::string kFirstStopEndedLine = "rig first-stop-ended";

// A scripted control: sent once the service has reported the state and
// the scenario class (or the rig, kFirstStopEnded) has recorded the line.
std::string ScriptedControl(const suites::ServiceControl& theControl) {
  switch (theControl.when) {
    case SendWhen::kMainWaiting: return ControlOnceWaiting(theControl.code);
    case SendWhen::kFirstCleanup:
      return ControlOnceRecorded(theControl.code, "stop-pending", "cleanup 1");
    case SendWhen::kProcInfoCalled:
      return ControlOnceRecorded(theControl.code, "running", "proc_info 1");
    case SendWhen::kProcInfoAsked:
      return ControlOnceRecorded(theControl.code, "running", "proc_info-waiting");
    case SendWhen::kFirstStopEnded:
      return ControlOnceRecorded(theControl.code, "stop-pending", kFirstStopEndedLine);
  }
  return {};
}

// A text of the manager's record as it was given (RecordedText.h).
std::string FromRecorded(const std::string& theText) {
  std::string text;
  for (std::size_t i = 0; i < theText.size(); ++i) {
    if (theText[i] == '\\' && i + 3 < theText.size() && theText[i + 1] == 'x') {
      text += static_cast<char>(std::stoi(theText.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      text += theText[i];
    }
  }
  return text;
}

// The event log's entries in the manager's record: "event ... id=N
// strings=K string=... string=...".
std::vector<suites::ServiceEvent> EventsOf(const ManagerRecord& theRecord) {
  std::vector<suites::ServiceEvent> events;
  for (const std::string& line : theRecord.Lines()) {
    if (line.rfind("event ", 0) != 0) continue;
    suites::ServiceEvent event;
    std::istringstream words(line);
    for (std::string word; words >> word;) {
      if (word.rfind("id=", 0) == 0) event.id = static_cast<unsigned>(std::stoul(word.substr(3)));
      if (word.rfind("string=", 0) == 0) event.strings.push_back(FromRecorded(word.substr(7)));
    }
    events.push_back(event);
  }
  return events;
}

bool WaitsForFirstStopEnd(const std::vector<suites::ServiceControl>& theControls) {
  return std::any_of(theControls.begin(), theControls.end(), [](const auto& theControl) {
    return theControl.when == SendWhen::kFirstStopEnded;
  });
}

// The values are passed by position, so this order must follow the field order of ServiceStatus.
// Swapping two numeric fields would still compile.
suites::ServiceStatus StatusOf(const Report& theReport) {
  return suites::ServiceStatus{
      theReport.state,      theReport.accepted, theReport.exitCode, theReport.specificExitCode,
      theReport.checkPoint, theReport.waitHint, theReport.ok};
}

class HostServiceRig : public suites::ServiceRig {
 public:
  suites::Rigs Which() const override { return suites::kHost; }

  suites::ServiceEnd Run(const suites::ServiceStart& theStart,
                         const std::vector<suites::ServiceControl>& theControls) override {
    itsInstallation = std::make_unique<Installation>(JarOf(theStart.scenario), theStart.jvm);
    std::string script;
    if (!theStart.argumentZero.empty()) script += "service=" + theStart.argumentZero + ";";
    for (const std::string& parameter : theStart.parameters) script += "arg=" + parameter + ";";
    // Each of the service thread's timed waits for the application lasts a
    // millisecond instead of a second: the deadline, 90 such steps, passes
    // within a fraction of a second.
    if (theStart.shortWaits) script += "short-sleeps;";
    // The service's first CreateThread is the application thread's.
    if (theStart.appThreadFails) script += "fail=CreateThread:8;";
    for (const suites::ServiceControl& control : theControls) script += ScriptedControl(control);
    Environment environment;
    if (theStart.cleanups != 1) {
      environment.emplace_back("LAUNCHSVC_SCENARIO_CLEANUPS", std::to_string(theStart.cleanups));
    }
    // Something the output file held before the run, which must stay; and
    // a lock another process holds on the log, held until the next run or
    // the rig's end, past the run's end.
    std::optional<testsupport::LogLock> logLock = theStart.logLock;
    auto setup = [this, logLock](const testsupport::ChildProfile& theProfile) {
      std::filesystem::path folder = theProfile.LocalAppDataLow() / "ORBENT" / "log";
      std::filesystem::create_directories(folder);
      std::ofstream(folder / expected::kOutputLogFileName, std::ios::binary) << kEarlierOutput;
      if (logLock) {
        itsLockHolder = std::make_unique<testsupport::LogLockHolder>(
            *logLock, testsupport::LogFileBelow(theProfile.LocalAppDataLow()));
      }
    };
    itsLockHolder.reset();
    itsRun = std::make_unique<ServiceRun>(*itsInstallation, script, environment, theStart.byManager,
                                          setup);
    if (WaitsForFirstStopEnd(theControls)) RelayFirstStopEnd();

    suites::ServiceEnd end;
    std::optional<testsupport::ProcessResult> result = itsRun->WaitForEnd();
    if (!result) return end;
    end.ended = true;
    end.signal = result->signal;
    end.processExitCode = result->exitCode;
    const std::string output = itsRun->OutputLog();
    end.outputKeptEarlier = output.compare(0, kEarlierOutput.size(), kEarlierOutput) == 0;
    expected::OutputParts parts = itsRun->Output(kEarlierOutput);
    end.outputStartLines = parts.startLines;
    end.outputLines = parts.lines;
    ManagerRecord manager = itsRun->Manager();
    std::vector<suites::ServiceStatus> reports;
    for (const Report& report : manager.Reports()) reports.push_back(StatusOf(report));
    if (!reports.empty()) end.last = reports.back();
    for (const suites::ServiceStatus& report : reports) {
      if (report.state == kRunning) {
        end.running = report;
        break;
      }
    }
    end.reports = reports;
    end.delivered = manager.Controls();
    end.reportsAndThreadStarts = manager.ReportsAndThreadStarts();
    end.dispatchEnd = manager.DispatchEnd();
    end.events = EventsOf(manager);
    return end;
  }

  std::vector<testsupport::LogLine> Log() const override { return itsRun->Log(); }

  // Counts the recorded cleanup lines; the numbers they carry are not looked at.
  unsigned Cleanups() const override {
    return static_cast<unsigned>(itsRun->Scenario().Values("cleanup").size());
  }
  unsigned ProcInfoCalls() const override {
    return static_cast<unsigned>(itsRun->Scenario().Values("proc_info").size());
  }

  bool Saw(JavaSaw theEvent) const override {
    scenarios::ScenarioRecord record = itsRun->Scenario();
    switch (theEvent) {
      // Scenario code leaves lines in the record when it runs, so an empty record stands for a JVM
      // that never ran it.
      case JavaSaw::kNoJvm: return record.Lines().empty();
      case JavaSaw::kMainReturned: return record.Has("main-returning");
      // The fixtures' main and cleanup() wait without a limit.
      case JavaSaw::kMainGaveUp: return false;
      case JavaSaw::kCleanupHanging: return record.Has("cleanup-hanging");
      case JavaSaw::kCleanupGaveUp: return false;
    }
    return false;
  }

  std::string ClassNotFoundCause() const override {
    return ", caused by java.lang.ClassNotFoundException: com.talvik.service.ServiceShell";
  }

  // The stand-in's texts.
  std::string SystemText(unsigned theCode) const override {
    // Just this code has a message text here; any other gives its number alone, so 5 becomes
    // "(5)".
    if (theCode == 1063) {
      return "The service process could not connect to the service controller. (1063)";
    }
    return "(" + std::to_string(theCode) + ")";
  }

  // The JNI checks of every run (ConsoleRun) fail the test by themselves;
  // here the threads the run attached must have left the JVM.
  std::string JniMisuse() const override {
    scenarios::ScenarioRecord record = itsRun->Scenario();
    // The thread check applies only if the scenario recorded its waiting threads and main came to
    // its end. Otherwise there is nothing to compare, and the empty string means no complaint.
    if (record.Values("threads-waiting").empty() || !record.Has("main-returning")) return "";
    ::testing::AssertionResult left = scenarios::NoThreadLeftInJvm(record);
    // The message is copied into the returned string before the local result holding it is
    // destroyed.
    return left ? "" : left.message();
  }

  std::string JvmLibrary() const override { return itsInstallation->JvmLibrary().string(); }

  std::string Transcript() const override { return itsRun->Transcript(); }

 private:
  // Once the log says the first stop is through, tells the manager's
  // script so through the scenario record; a run that never gets there
  // sends no such control and fails on its own.
  void RelayFirstStopEnd() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
      std::vector<std::string> infos = itsRun->LogAt("INFO");
      if (std::find(infos.begin(), infos.end(), kStoppedLine) != infos.end()) break;
      if (std::chrono::steady_clock::now() >= deadline) {
        ADD_FAILURE() << "the first stop did not end within 60 s";
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ofstream(itsInstallation->RecordFile(), std::ios::binary | std::ios::app)
        << kFirstStopEndedLine << "\n";
  }

  std::unique_ptr<Installation> itsInstallation;
  std::unique_ptr<ServiceRun> itsRun;
  std::unique_ptr<testsupport::LogLockHolder> itsLockHolder;
};

// Each call makes a new rig, so tests that call it separately share no installation or run.
std::unique_ptr<suites::ServiceRig> MakeHostServiceRig() {
  return std::make_unique<HostServiceRig>();
}

}  // namespace
}  // namespace servicetest

namespace suites {

// Combines the single host rig with each shared case, which gives one test per case.
INSTANTIATE_TEST_SUITE_P(
    Host, ServiceRunSuite,
    testing::Combine(testing::Values(ServiceRigMaker(servicetest::MakeHostServiceRig)),
                     testing::ValuesIn(ServiceRunCases())),
    ServiceRunCaseName);

}  // namespace suites
