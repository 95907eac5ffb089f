// The service-run suite under Wine: launchsvc.exe installed with -i and
// started by Wine's control manager, the JVM double as its private
// runtime's jvm.dll; the manager's status read with QueryServiceStatus,
// what the Java side saw from the double's record, the event log's entries
// from Wine's trace of them (WineEventLog.h).
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <thread>

#include "ChildProfile.h"
#include "ExpectedTexts.h"
#include "LogLockHolder.h"
#include "OutputFile.h"
#include "ServiceRunSuite.h"
#include "ServiceTest.h"
#include "WineEventLog.h"

namespace servicewin {
namespace {

using suites::JavaSaw;
using suites::SendWhen;
using windowstest::CountLines;
using windowstest::LinesStartingWith;
using Clock = std::chrono::steady_clock;

// The status as the manager reports it.
suites::ServiceStatus StatusOf(const SERVICE_STATUS& theStatus) {
  return suites::ServiceStatus{theStatus.dwCurrentState,
                               theStatus.dwControlsAccepted,
                               theStatus.dwWin32ExitCode,
                               theStatus.dwServiceSpecificExitCode,
                               theStatus.dwCheckPoint,
                               theStatus.dwWaitHint,
                               true};
}

// The text proc_info() of the fixture returns, in UTF-8, where the double's
// settings give it.
std::optional<std::string> ProcInfoText(const suites::ServiceStart& theStart) {
  if (theStart.scenario == "waits-for-cleanup") {
    return "scenario status: 0 cleanups, 1 status calls";  // its first call's
  }
  if (theStart.scenario == "proc-info-empty") return "";
  if (theStart.scenario == "proc-info-many-scripts") {
    return "Talv\xc3\xadk: caf\xc3\xa9 20 \xe2\x82\xac, \xd0\x96\xd1\x83\xd0\xba, \xc4\x81";
  }
  return std::nullopt;
}

// The double's scenario that plays the fixture's part.
std::string DoubleScenario(const suites::ServiceStart& theStart) {
  if (theStart.jvm == suites::ServiceJvm::kCreateFails) return "create-fails";
  if (theStart.scenario == "waits-for-cleanup" && theStart.cleanups == 2) {
    return "wait-for-two-cleanups";
  }
  // Its proc_info() returns null unless told a text (ProcInfoText).
  if (theStart.scenario == "proc-info-null" || ProcInfoText(theStart)) return "waits-for-cleanup";
  return theStart.scenario;
}

// How long the double's main (or a hanging cleanup()) waits at most.
unsigned DoubleWait(const suites::ServiceStart& theStart) {
  if (theStart.scenario == "hangs-in-cleanup") return 300000;  // far past the stop deadline
  if (theStart.cleanups == 2) return 8000;                     // the second cleanup never comes
  return 20000;
}

// A process handle, closed with the object.
class ProcessHandle {
 public:
  explicit ProcessHandle(HANDLE theHandle = nullptr) : itsHandle(theHandle) {}
  ~ProcessHandle() {
    if (itsHandle != nullptr) CloseHandle(itsHandle);
  }
  ProcessHandle(const ProcessHandle&) = delete;
  ProcessHandle& operator=(const ProcessHandle&) = delete;
  HANDLE Get() const { return itsHandle; }

 private:
  HANDLE itsHandle;
};

// The process of the service, opened to wait for its end; none when the
// manager names no process (it has ended).
HANDLE OpenServiceProcess() {
  ServiceHandle service = OpenTheService();
  SERVICE_STATUS_PROCESS status{};
  DWORD needed = 0;
  if (!service ||
      !QueryServiceStatusEx(service.Get(), SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status),
                            sizeof status, &needed) ||
      status.dwProcessId == 0) {
    return nullptr;
  }
  return OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, status.dwProcessId);
}

class WineServiceRig : public suites::ServiceRig {
 public:
  WineServiceRig() { RemoveTheService(); }
  ~WineServiceRig() override { RemoveTheService(); }

  suites::Rigs Which() const override { return suites::kWine; }

  suites::ServiceEnd Run(const suites::ServiceStart& theStart,
                         const std::vector<suites::ServiceControl>& theControls) override {
    itsStart = theStart;
    itsInstallation = std::make_unique<ServiceInstallation>(DoubleScenario(theStart),
                                                            DoubleWait(theStart), theStart.jvm);
    if (std::optional<std::string> text = ProcInfoText(theStart)) {
      std::ofstream(
          itsInstallation->Root() / "privatejre" / "bin" / "server" / "jvm_double.scenario",
          std::ios::binary | std::ios::app)
          << "JVM_DOUBLE_PROC_INFO=" << *text << "\n";
    }
    suites::ServiceEnd end;
    if (!theStart.byManager) {
      itsLog.emplace();
      testsupport::ProcessResult run = itsInstallation->Run({});
      end.ended = true;
      end.signal = run.signal;
      end.processExitCode = run.exitCode;
      return end;
    }
    testsupport::ProcessResult installed = itsInstallation->Run({"-i"});
    if (installed.exitCode != 0) {
      ADD_FAILURE() << "-i failed with " << installed.exitCode;
      return end;
    }
    // Held from before the start, or from the moment the first control
    // waits for, to the run's end, when Run returns.
    std::unique_ptr<testsupport::LogLockHolder> lockHolder;
    auto lockTheLog = [&lockHolder, &theStart] {
      lockHolder = std::make_unique<testsupport::LogLockHolder>(
          *theStart.logLock,
          testsupport::LogFileBelow(testsupport::ChildProfile().LocalAppDataLow()));
    };
    if (theStart.logLock && !theStart.logLockedBeforeTheFirstControl) lockTheLog();
    // The run's lines and entries only, not the installation's.
    itsLog.emplace();
    WineEventLog events;
    const std::string earlierOutput = EarlierOutput();
    DWORD started = StartTheService(theStart.parameters);
    if (started != ERROR_SUCCESS) {
      ADD_FAILURE() << "StartServiceA failed with " << started;
      return end;
    }
    ProcessHandle process(OpenServiceProcess());

    std::vector<unsigned> answers;
    Clock::time_point firstSent{};
    for (const suites::ServiceControl& control : theControls) {
      if (!WaitUntil(control.when)) {
        ADD_FAILURE() << "the moment of control " << control.code << " did not come";
        return end;
      }
      if (answers.empty()) {
        if (std::optional<SERVICE_STATUS> running = QueryTheService()) {
          end.running = StatusOf(*running);
        }
      }
      if (theStart.logLock && !lockHolder) lockTheLog();
      SERVICE_STATUS status{};
      answers.push_back(ControlTheService(control.code, status));
      if (answers.size() == 1) {
        firstSent = Clock::now();
        if (std::optional<SERVICE_STATUS> after = QueryTheService()) {
          end.afterFirstControl = StatusOf(*after);
        }
      }
    }
    end.answers = answers;

    std::chrono::milliseconds limit = std::chrono::seconds(20);
    if (theStart.shortWaits) limit = std::chrono::seconds(150);  // the stop deadline in real time
    if (theStart.cleanups == 2) limit = std::chrono::milliseconds(DoubleWait(theStart) + 20000);
    std::optional<SERVICE_STATUS> stopped = WaitForState(SERVICE_STOPPED, limit);
    if (!stopped) return end;
    if (!answers.empty()) {
      end.controlToStopped =
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - firstSent);
    }
    end.last = StatusOf(*stopped);
    // The service thread's closing lines come after SERVICE_STOPPED; the
    // process ends after them.
    if (process.Get() != nullptr) {
      if (WaitForSingleObject(process.Get(), 20000) != WAIT_OBJECT_0) return end;
      DWORD exitCode = 0;
      if (GetExitCodeProcess(process.Get(), &exitCode)) {
        end.processExitCode = static_cast<int>(exitCode);
      }
    }
    if (events.Exists()) {
      std::vector<suites::ServiceEvent> entries;
      for (const WineEvent& event : events.Events()) entries.push_back({event.id, event.strings});
      end.events = entries;
    }
    // What the service printed before it reported SERVICE_STOPPED is in
    // the file; a process that was still found has ended, so all it printed.
    const std::string output = ReadOutput();
    end.outputKeptEarlier = output.compare(0, earlierOutput.size(), earlierOutput) == 0;
    expected::OutputParts parts = expected::SplitOutput(
        *end.outputKeptEarlier ? output.substr(earlierOutput.size()) : output);
    end.outputStartLines = parts.startLines;
    end.outputLines = parts.lines;
    end.ended = true;
    return end;
  }

  std::vector<testsupport::LogLine> Log() const override { return itsLog->Lines(); }

  unsigned Cleanups() const override {
    return static_cast<unsigned>(CountLines(Record(), "cleanup"));
  }
  unsigned ProcInfoCalls() const override {
    return static_cast<unsigned>(LinesStartingWith(Record(), "proc_info returns").size());
  }

  bool Saw(JavaSaw theEvent) const override {
    windowstest::RecordLines record = Record();
    switch (theEvent) {
      case JavaSaw::kNoJvm:
        if (itsStart.jvm == suites::ServiceJvm::kCreateFails) {
          return CountLines(record, "JNI_CreateJavaVM -> JNI_ERR (scenario create-fails)") == 1 &&
                 LinesStartingWith(record, "main").empty();
        }
        return record.empty();
      case JavaSaw::kMainReturned:
        return LinesStartingWith(record, "main ") ==
               windowstest::RecordLines{"main args=1 arg0=" + itsInstallation->PropertiesPath(),
                                        "main returns"};
      case JavaSaw::kMainGaveUp:
        return LinesStartingWith(record, "main gave up waiting").size() == 1;
      case JavaSaw::kCleanupHanging: return !LinesStartingWith(record, "cleanup hangs").empty();
      case JavaSaw::kCleanupGaveUp: return !LinesStartingWith(record, "cleanup gave up").empty();
    }
    return false;
  }

  // The double's NoClassDefFoundError has no cause.
  std::string ClassNotFoundCause() const override { return ""; }

  std::string SystemText(unsigned theCode) const override {
    return servicewin::SystemText(theCode);
  }

  // What the double noticed.
  std::string JniMisuse() const override {
    windowstest::RecordLines record = Record();
    std::string misuse;
    for (const char* prefix : {"warning", "fault"}) {
      for (const std::string& line : LinesStartingWith(record, prefix)) misuse += line + "\n";
    }
    return misuse;
  }

  std::string JvmLibrary() const override { return itsInstallation->JvmLibrary(); }

  std::string Transcript() const override {
    const std::string output = ReadOutput();
    return "log:\n" + (itsLog ? itsLog->Show() : std::string()) + "record:\n" +
           windowstest::Show(Record()) + "output file (its last 2000 bytes):\n" +
           output.substr(output.size() > 2000 ? output.size() - 2000 : 0);
  }

 private:
  windowstest::RecordLines Record() const { return itsInstallation->DoubleRecord(); }

  // The account's output file, which every service run in the prefix
  // appends to.
  static std::filesystem::path OutputFile() {
    return testsupport::ChildProfile().LocalAppDataLow() / "ORBENT" / "log" /
           expected::kOutputLogFileName;
  }
  static std::string ReadOutput() {
    std::ifstream in(OutputFile(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Adds a line to the file, so that it holds something the run must keep,
  // and gives what it holds then.
  static std::string EarlierOutput() {
    std::filesystem::create_directories(OutputFile().parent_path());
    std::ofstream(OutputFile(), std::ios::binary | std::ios::app)
        << "what an earlier run printed\r\n";
    return ReadOutput();
  }

  bool WaitUntil(SendWhen theMoment) const {
    switch (theMoment) {
      // The start is complete once the service says it is started: main
      // may wait before the service thread is through its start, and a
      // control sent then has its lines logged before the started line.
      case SendWhen::kMainWaiting:
        return WaitForState(SERVICE_RUNNING).has_value() &&
               WaitForRecordLine(*itsInstallation, "main args=") && WaitForStartedLine();
      case SendWhen::kFirstCleanup: return WaitForRecordLine(*itsInstallation, "cleanup");
      case SendWhen::kProcInfoCalled:
        return WaitForRecordLine(*itsInstallation, "proc_info returns");
      // The double's proc_info() never waits.
      case SendWhen::kProcInfoAsked: break;
      case SendWhen::kFirstStopEnded: return WaitForInfoLine(expected::kStoppedLogLine);
    }
    return false;
  }

  bool WaitForStartedLine() const { return WaitForInfoLine(expected::kStartedLogLine); }

  bool WaitForInfoLine(const std::string& theLine) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      std::vector<std::string> infos = itsLog->At("INFO");
      if (std::find(infos.begin(), infos.end(), theLine) != infos.end()) {
        return true;
      }
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  suites::ServiceStart itsStart;
  std::unique_ptr<ServiceInstallation> itsInstallation;
  std::optional<LogTail> itsLog;
};

std::unique_ptr<suites::ServiceRig> MakeWineServiceRig() {
  return std::make_unique<WineServiceRig>();
}

}  // namespace
}  // namespace servicewin

namespace suites {

INSTANTIATE_TEST_SUITE_P(
    Wine, ServiceRunSuite,
    testing::Combine(testing::Values(ServiceRigMaker(servicewin::MakeWineServiceRig)),
                     testing::ValuesIn(ServiceRunCases())),
    ServiceRunCaseName);

}  // namespace suites
