// What a rig does for the service-run suite: installs launchsvc as a
// service whose Java side plays a scenario, starts it through its control
// manager, sends it controls, and reads back what the run left: the status
// reports, exit codes, log lines and what the Java side saw.
#ifndef LAUNCHSVC_TESTS_SUITES_SERVICE_SERVICERIG_H
#define LAUNCHSVC_TESTS_SUITES_SERVICE_SERVICERIG_H

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "LogLines.h"
#include "LogLock.h"
#include "ServiceJvm.h"

namespace suites {

// A status as the service reports it to its control manager.
struct ServiceStatus {
  unsigned state = 0;
  unsigned accepted = 0;  // the controls accepted
  unsigned exitCode = 0;
  unsigned specificExitCode = 0;
  unsigned checkPoint = 0;
  unsigned waitHint = 0;
  bool taken = true;  // false: the manager refused the report

  bool operator==(const ServiceStatus& theOther) const;
};
void PrintTo(const ServiceStatus& theStatus, std::ostream* theStream);

struct ServiceStart {
  std::string scenario = "waits-for-cleanup";  // of java/fixtures/scenarios
  unsigned cleanups = 1;                       // the cleanup() calls a waiting main waits for
  ServiceJvm jvm = ServiceJvm::kScenario;
  std::vector<std::string> parameters;  // the start parameters after the name
  std::string argumentZero;             // ServiceMain's argv[0]; empty: the service's name
  bool byManager = true;                // false: started from a console, without arguments
  // The stop deadline may pass at once where the rig can shorten its waits.
  bool shortWaits = false;
  // The application thread cannot be created (CreateThread fails).
  bool appThreadFails = false;
  // A lock another process holds on the log from before the start to the
  // end, or from the moment the first control waits for until the end.
  std::optional<testsupport::LogLock> logLock;
  bool logLockedBeforeTheFirstControl = false;
};

// What a control waits for before it goes out.
enum class SendWhen {
  kMainWaiting,     // the service is RUNNING and main waits for its cleanup
  kFirstCleanup,    // the first cleanup() has been called
  kProcInfoCalled,  // proc_info() has been called
  kProcInfoAsked,   // proc_info() has been entered and waits for a cleanup() call
  // The first stop is through: its cleanup() has returned and the log says
  // the service is stopped.
  kFirstStopEnded,
};

struct ServiceControl {
  unsigned code;
  SendWhen when = SendWhen::kMainWaiting;
};

// An entry the run reported to the event log.
struct ServiceEvent {
  unsigned id = 0;
  std::vector<std::string> strings;  // the insertion strings, as the service gave them
};

// What a run shows. Where a rig cannot see a part, it is std::nullopt.
struct ServiceEnd {
  bool ended = false;  // false: still running at the rig's timeout
  int signal = 0;      // the signal that ended the process, 0 when it exited
  std::optional<int> processExitCode;
  // The last status the manager holds (state, exit codes); none when the
  // service never reported.
  std::optional<ServiceStatus> last;
  // The status as the manager has it once main waits, before any control.
  std::optional<ServiceStatus> running;
  // The status as the manager has it just after the first control.
  std::optional<ServiceStatus> afterFirstControl;
  // Every status report, in order.
  std::optional<std::vector<ServiceStatus>> reports;
  // The error the manager answered each control with (0: sent).
  std::optional<std::vector<unsigned>> answers;
  // The controls the service's handler was given, in order.
  std::optional<std::vector<unsigned>> delivered;
  // "report <state>" for each status report and "thread-start" for each
  // thread the process started, in the order they happened.
  std::optional<std::vector<std::string>> reportsAndThreadStarts;
  // How the control dispatch ended ("stopped", ...).
  std::optional<std::string> dispatchEnd;
  // The service's output file (TalvikViewerLaunchServiceShell.out.log): whether
  // it still begins with what it held before the run, the start lines the
  // run wrote to it, and its other new lines: what the service printed on
  // standard output and error. None where the rig cannot read the file.
  std::optional<bool> outputKeptEarlier;
  std::optional<std::vector<std::string>> outputStartLines;
  std::optional<std::vector<std::string>> outputLines;
  // From the first control sent to SERVICE_STOPPED, where real time passes.
  std::optional<std::chrono::milliseconds> controlToStopped;
  // The error entries the run reported to the event log, in order.
  std::optional<std::vector<ServiceEvent>> events;
};

// What the Java side did, in terms every rig can show.
enum class JavaSaw {
  kNoJvm,           // no JVM was made: nothing of the Java side ran
  kMainReturned,    // main returned
  kMainGaveUp,      // main gave up waiting for a cleanup that did not come
  kCleanupHanging,  // cleanup() was called and does not return
  kCleanupGaveUp,   // a hanging cleanup() gave up waiting
};

// The rigs, as a case names those that can show it.
enum Rigs : unsigned { kHost = 1, kWine = 2, kBothRigs = kHost | kWine };

class ServiceRig {
 public:
  virtual ~ServiceRig() = default;

  virtual Rigs Which() const = 0;
  // Installs and starts the service as theStart says, sends theControls
  // one after another, and waits for the run's end.
  virtual ServiceEnd Run(const ServiceStart& theStart,
                         const std::vector<ServiceControl>& theControls) = 0;
  // The lines the run wrote to the log.
  virtual std::vector<testsupport::LogLine> Log() const = 0;
  // cleanup() calls that counted, and proc_info() calls.
  virtual unsigned Cleanups() const = 0;
  virtual unsigned ProcInfoCalls() const = 0;
  virtual bool Saw(JavaSaw theEvent) const = 0;
  // What the rig's Java side says of the missing main class after its
  // NoClassDefFoundError; empty when it adds nothing.
  virtual std::string ClassNotFoundCause() const = 0;
  // The JVM library of the installation, its path as launchsvc names it.
  virtual std::string JvmLibrary() const = 0;
  // The system's text for theCode as launchsvc's ERROR lines end: the text,
  // then " (code)".
  virtual std::string SystemText(unsigned theCode) const = 0;
  // A misuse of JNI or a thread left attached that the rig noticed; empty
  // when none.
  virtual std::string JniMisuse() const = 0;
  // Records and log of the run, for failure messages.
  virtual std::string Transcript() const = 0;
};

// The suite's parameter: how a rig's binary makes a fresh driver per case.
using ServiceRigMaker = std::function<std::unique_ptr<ServiceRig>()>;

}  // namespace suites

#endif
