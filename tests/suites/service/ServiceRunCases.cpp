// The cases of the service-run suite. A case a rig cannot show names the
// rigs that can, with the reason beside it.
#include "ExpectedTexts.h"
#include "ServiceRunSuite.h"

namespace suites {
namespace {

constexpr unsigned kStopped = 1;
constexpr unsigned kStartPending = 2;
constexpr unsigned kStopPending = 3;
constexpr unsigned kRunning = 4;

constexpr unsigned kStop = 1;
constexpr unsigned kPause = 2;
constexpr unsigned kInterrogate = 4;
constexpr unsigned kShutdown = 5;
constexpr unsigned kPreshutdown = 15;
constexpr unsigned kProcessInfo = 128;

// SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN | SERVICE_ACCEPT_PRESHUTDOWN:
// the system's shutdown stops the service wherever a stop does.
constexpr unsigned kAcceptsStops = 0x1 | 0x4 | 0x100;

constexpr unsigned kServiceSpecificError = 1066;
constexpr unsigned kCannotAcceptControl = 1061;  // ERROR_SERVICE_CANNOT_ACCEPT_CTRL
constexpr unsigned kInvalidControl = 1052;       // ERROR_INVALID_SERVICE_CONTROL

// A report as the service makes it: every state but START_PENDING takes
// the stops.
ServiceStatus Report(unsigned theState, unsigned theCheckPoint, unsigned theWaitHint,
                     unsigned theExitCode = 0, unsigned theSpecificExitCode = 0) {
  return ServiceStatus{theState,      theState == kStartPending ? 0 : kAcceptsStops,
                       theExitCode,   theSpecificExitCode,
                       theCheckPoint, theWaitHint};
}
ServiceStatus Stopped(unsigned theExitCode = 0, unsigned theSpecificExitCode = 0) {
  return Report(kStopped, 0, 0, theExitCode, theSpecificExitCode);
}

const std::vector<ServiceStatus> kStartAndStop = {Report(kStartPending, 1, 3000),
                                                  Report(kRunning, 0, 0),
                                                  Report(kStopPending, 2, 90000), Stopped()};
const std::vector<ServiceStatus> kStartAndEnd = {Report(kStartPending, 1, 3000),
                                                 Report(kRunning, 0, 0), Stopped()};

const Texts kStartedInfos = {expected::kStartingLine, expected::kStartedLogLine};
const Texts kStoppedInfos = {expected::kStartingLine, expected::kStartedLogLine,
                             expected::kStoppingLine, expected::kStoppedLogLine};
// Stopped twice: each stop calls cleanup() and says so.
const Texts kStoppedTwiceInfos = {expected::kStartingLine, expected::kStartedLogLine,
                                  expected::kStoppingLine, expected::kStoppedLogLine,
                                  expected::kStoppingLine, expected::kStoppedLogLine};

ServiceRunCase Case(const std::string& theName, Rigs theRigs = kBothRigs) {
  ServiceRunCase c;
  c.name = theName;
  c.rigs = theRigs;
  return c;
}

// A service that waits for its cleanup and is stopped by theControl: the
// stop's road, whichever control takes it.
ServiceRunCase StoppedBy(const std::string& theName, unsigned theControl,
                         const std::string& theControlName, Rigs theRigs) {
  ServiceRunCase c = Case(theName, theRigs);
  c.start.parameters = {"-debug"};
  c.controls = {{theControl}};
  c.last = Stopped();
  c.reports = kStartAndStop;
  c.acceptedWhileRunning = kAcceptsStops;
  c.answers = std::vector<unsigned>{0};
  c.delivered = std::vector<unsigned>{theControl};
  c.dispatchEnd = "stopped";
  c.infos = kStoppedInfos;
  if (theControl != kStop) {
    c.infos.insert(c.infos.begin() + 2, expected::ShutdownLine(theControlName));
  }
  c.debug = true;
  c.debugHas = {expected::ControlCodeLine(theControl), expected::StopControlLine(theControlName)};
  c.cleanups = 1;
  c.saw = {JavaSaw::kMainReturned};
  return c;
}

// ------------------------------------------------------ start parameters

// Only "-debug" after the name turns on DEBUG lines. The service stops by
// itself once main has returned.
ServiceRunCase Parameters(const std::string& theName, const Texts& theParameters, bool theDebug,
                          const std::string& theArgumentZero = {}, Rigs theRigs = kBothRigs) {
  ServiceRunCase c = Case("Parameters_" + theName, theRigs);
  c.start.scenario = "returns-at-once";
  c.start.parameters = theParameters;
  c.start.argumentZero = theArgumentZero;
  c.last = Stopped();
  c.reports = kStartAndEnd;
  c.dispatchEnd = "stopped";
  c.infos = kStartedInfos;
  c.debug = theDebug;
  if (theDebug) {
    const std::string name = theArgumentZero.empty() ? expected::kServiceName : theArgumentZero;
    c.debugHas = {"  theArgc = " + std::to_string(theParameters.size() + 1),
                  "  theArgv[0] = " + name};
    for (std::size_t i = 0; i < theParameters.size(); ++i) {
      c.debugHas.push_back("  theArgv[" + std::to_string(i + 1) + "] = " + theParameters[i]);
    }
    // The service thread writes its closing line after SERVICE_STOPPED;
    // the process waits for it before it ends.
    c.lastLine = expected::kExitingRunServiceLine;
  }
  c.saw = {JavaSaw::kMainReturned};
  return c;
}

// -------------------------------------------------------------- failures

// The application fails: SERVICE_STOPPED with 1066 and a code of its own,
// and the log says what failed, as does the event log's entry with that
// code as its ID; the dispatcher ran, so the process exits with 0.
ServiceRunCase Failed(const std::string& theName, const std::string& theScenario, unsigned theCode,
                      const std::string& theCause, const std::string& theSummary,
                      Rigs theRigs = kBothRigs) {
  ServiceRunCase c = Case("Fails_" + theName, theRigs);
  c.start.scenario = theScenario;
  c.last = Stopped(kServiceSpecificError, theCode);
  c.reports = std::vector<ServiceStatus>{Report(kStartPending, 1, 3000), Report(kRunning, 0, 0),
                                         Stopped(kServiceSpecificError, theCode)};
  c.dispatchEnd = "stopped";
  c.infos = kStartedInfos;
  c.errors = {theCause, expected::StoppedWithCodeLine(theSummary, theCode)};
  c.eventIds = std::vector<unsigned>{theCode};
  return c;
}

// No JVM to be had: the service stops before it reports RUNNING.
ServiceRunCase NoJvm(const std::string& theName, ServiceJvm theJvm) {
  ServiceRunCase c = Case("NoJvm_" + theName);
  c.start.scenario = "returns-at-once";
  c.start.jvm = theJvm;
  c.last = Stopped(kServiceSpecificError, 1);
  c.reports =
      std::vector<ServiceStatus>{Report(kStartPending, 1, 3000), Stopped(kServiceSpecificError, 1)};
  c.dispatchEnd = "stopped";
  c.infos = {expected::kStartingLine};
  c.outputLines = Texts{expected::kJvmNotCreatedLine};
  c.errors = {expected::kJvmStartFailedLine,
              expected::StoppedWithCodeLine("could not start its JVM", 1)};
  c.saw = {JavaSaw::kNoJvm};
  return c;
}

// The application has not ended when the stop's wait hint after cleanup()
// has passed: the log and the event log say so, and the process ends
// itself. The stop was asked for, so it ends as asked: exit code 0, which
// sets off no failure action.
ServiceRunCase Deadline(const std::string& theName, const std::string& theScenario,
                        bool theCleanupReturns, unsigned theCleanups, Rigs theRigs) {
  ServiceRunCase c = Case("Deadline_" + theName, theRigs);
  c.start.scenario = theScenario;
  c.start.shortWaits = true;
  c.controls = {{kStop}};
  c.processExitCode = 1;
  c.last = Stopped();
  c.reports = kStartAndStop;
  c.answers = std::vector<unsigned>{0};
  // Where real time passes, not before the wait hint.
  c.leastControlToStopped = std::chrono::seconds(90);
  c.infos = {expected::kStartingLine, expected::kStartedLogLine, expected::kStoppingLine};
  if (theCleanupReturns) c.infos.push_back(expected::kStoppedLogLine);
  c.errors = {expected::kStopDeadlineLogLine,
              expected::StoppedAsAskedLine("did not end in time after its stop request")};
  c.eventIds = std::vector<unsigned>{6};
  c.cleanups = theCleanups;
  c.notSaw = {JavaSaw::kMainReturned, JavaSaw::kMainGaveUp, JavaSaw::kCleanupGaveUp};
  return c;
}

// The process information request (user control 128) while main waits,
// then a stop once proc_info() has been called.
ServiceRunCase ProcessInfo(const std::string& theName, const std::string& theScenario,
                           const Texts& theInfoLines, const Texts& theErrors, Rigs theRigs) {
  ServiceRunCase c = StoppedBy("ProcessInfo_" + theName, kStop, "SERVICE_CONTROL_STOP", theRigs);
  c.start.scenario = theScenario;
  c.controls = {{kProcessInfo}, {kStop, SendWhen::kProcInfoCalled}};
  c.answers = std::vector<unsigned>{0, 0};
  c.delivered = std::vector<unsigned>{kProcessInfo, kStop};
  c.reports = kStartAndStop;
  c.procInfoLines = theInfoLines;
  c.errors = theErrors;
  c.debugHas.push_back(expected::ControlCodeLine(kProcessInfo));
  c.procInfoCalls = 1;
  return c;
}

}  // namespace

std::vector<ServiceRunCase> ServiceRunCases() {
  std::vector<ServiceRunCase> cases;

  // ------------------------------------------------------- start and stop

  {
    // At INFO level the four lines are all a stopped run writes. RUNNING
    // is reported before the application's thread starts, so a stop may
    // come as soon as main runs; the stop's own thread starts once
    // STOP_PENDING is reported.
    ServiceRunCase c = StoppedBy("StopCallsCleanup", kStop, "SERVICE_CONTROL_STOP", kBothRigs);
    c.start.parameters = {};
    c.debug = false;
    c.debugHas = {};
    c.reportsAndThreadStarts =
        Texts{"report 2", "report 4", "thread-start", "report 3", "thread-start", "report 1"};
    cases.push_back(c);
  }
  // Wine: never delivers SERVICE_CONTROL_PRESHUTDOWN or SERVICE_CONTROL_SHUTDOWN
  // (it shows them accepted: StopCallsCleanup's acceptedWhileRunning).
  cases.push_back(
      StoppedBy("PreshutdownStopsAsStopDoes", kPreshutdown, "SERVICE_CONTROL_PRESHUTDOWN", kHost));
  cases.push_back(
      StoppedBy("ShutdownStopsAsStopDoes", kShutdown, "SERVICE_CONTROL_SHUTDOWN", kHost));
  // Another process holds the log locked from before the start to the end
  // (a log shipper's lock over the whole file, shared or exclusive, or the
  // writers' byte): no line waits for it longer than a moment, the stop
  // reaches cleanup() and the service ends as a stop does, within the rig's
  // bound. Wine and the stand-in write through another process's lock, so
  // the lines are there; Windows refuses a write into a range another
  // process holds locked, and loses those lines.
  for (testsupport::LogLock lock : testsupport::kLogLocks) {
    ServiceRunCase c =
        StoppedBy(std::string("StopWithTheLogLockedBy") + testsupport::LogLockName(lock), kStop,
                  "SERVICE_CONTROL_STOP", kBothRigs);
    c.start.logLock = lock;
    cases.push_back(c);
    // Host: the scripted manager sends the control itself once main waits,
    // with no moment for the test to take the lock between.
    c = StoppedBy(std::string("StopOnceTheLogIsLockedBy") + testsupport::LogLockName(lock), kStop,
                  "SERVICE_CONTROL_STOP", kWine);
    c.start.logLock = lock;
    c.start.logLockedBeforeTheFirstControl = true;
    cases.push_back(c);
  }
  {
    ServiceRunCase c = StoppedBy("StopWithDebugLines", kStop, "SERVICE_CONTROL_STOP", kBothRigs);
    c.debugHas.push_back("  theArgc = 2");
    c.debugHas.push_back("  theArgv[0] = " + expected::kServiceName);
    c.debugHas.push_back("  theArgv[1] = -debug");
    cases.push_back(c);
  }
  {
    ServiceRunCase c =
        StoppedBy("InterrogateWhileRunning", kStop, "SERVICE_CONTROL_STOP", kBothRigs);
    c.controls = {{kInterrogate}, {kStop}};
    c.answers = std::vector<unsigned>{0, 0};
    c.delivered = std::vector<unsigned>{kInterrogate, kStop};
    c.reports = std::vector<ServiceStatus>{Report(kStartPending, 1, 3000), Report(kRunning, 0, 0),
                                           Report(kRunning, 0, 0), Report(kStopPending, 2, 90000),
                                           Stopped()};
    c.debugHas.push_back(expected::ControlCodeLine(kInterrogate));
    cases.push_back(c);
  }
  {
    // Main waits for two cleanups, so the service stays STOP_PENDING after
    // the first stop; the interrogate then reports the next check point
    // without a wait hint.
    // Wine: sends no control to a STOP_PENDING service (StaysStopPending).
    // The second stop waits for the first to be through, so that their
    // INFO lines come one stop after the other.
    ServiceRunCase c = StoppedBy("InterrogateWhileStopping", kStop, "SERVICE_CONTROL_STOP", kHost);
    c.start.cleanups = 2;
    c.controls = {
        {kStop}, {kInterrogate, SendWhen::kFirstCleanup}, {kStop, SendWhen::kFirstStopEnded}};
    c.delivered = std::vector<unsigned>{kStop, kInterrogate, kStop};
    c.reports =
        std::vector<ServiceStatus>{Report(kStartPending, 1, 3000), Report(kRunning, 0, 0),
                                   Report(kStopPending, 2, 90000), Report(kStopPending, 3, 0),
                                   Report(kStopPending, 4, 90000), Stopped()};
    c.debugHas.push_back(expected::ControlCodeLine(kInterrogate));
    c.infos = kStoppedTwiceInfos;
    c.cleanups = 2;
    cases.push_back(c);
  }
  {
    // A shutdown while the stop is under way asks for the next cleanup, as
    // a second stop does. It comes once the first stop is through, so that
    // its INFO lines follow those of the first.
    // Wine: never delivers SERVICE_CONTROL_PRESHUTDOWN, nor any control to a
    // STOP_PENDING service.
    ServiceRunCase c = StoppedBy("PreshutdownWhileStopping", kStop, "SERVICE_CONTROL_STOP", kHost);
    c.start.cleanups = 2;
    c.controls = {{kStop}, {kPreshutdown, SendWhen::kFirstStopEnded}};
    c.delivered = std::vector<unsigned>{kStop, kPreshutdown};
    c.reports = std::vector<ServiceStatus>{Report(kStartPending, 1, 3000), Report(kRunning, 0, 0),
                                           Report(kStopPending, 2, 90000),
                                           Report(kStopPending, 3, 90000), Stopped()};
    c.debugHas.push_back(expected::StopControlLine("SERVICE_CONTROL_PRESHUTDOWN"));
    c.infos = kStoppedTwiceInfos;
    c.infos.insert(c.infos.begin() + 4, expected::ShutdownLine("SERVICE_CONTROL_PRESHUTDOWN"));
    c.cleanups = 2;
    cases.push_back(c);
  }
  {
    // Main waits for a second cleanup that only a second stop would bring;
    // the manager sends no control to a stopping service, so the service
    // stays STOP_PENDING until main gives up waiting.
    // Host: the scripted manager delivers every control it is given
    // (InterrogateWhileStopping), and its main waits for ever.
    ServiceRunCase c =
        StoppedBy("StaysStopPendingUntilMainReturns", kStop, "SERVICE_CONTROL_STOP", kWine);
    c.start.cleanups = 2;
    c.controls = {{kStop}, {kStop, SendWhen::kFirstCleanup}};
    c.answers = std::vector<unsigned>{0, kCannotAcceptControl};
    c.afterFirstControl = Report(kStopPending, 2, 90000);
    c.delivered.reset();
    c.reports.reset();
    c.saw = {JavaSaw::kMainGaveUp};
    cases.push_back(c);
  }
  {
    // Pause and the user codes other than 128 are traced only.
    ServiceRunCase c =
        StoppedBy("PauseAndOtherUserCodesChangeNothing", kStop, "SERVICE_CONTROL_STOP", kBothRigs);
    c.controls = {{kPause}, {129}, {200}, {255}, {kStop}};
    // The manager refuses a control the service does not accept; user
    // codes always go through (Wine; the scripted manager delivers every
    // control it is given).
    c.answers = std::vector<unsigned>{kInvalidControl, 0, 0, 0, 0};
    c.delivered = std::vector<unsigned>{kPause, 129, 200, 255, kStop};
    for (unsigned code : {129u, 200u, 255u}) c.debugHas.push_back(expected::ControlCodeLine(code));
    c.procInfoCalls = 0;
    cases.push_back(c);
  }

  // --------------------------------------------- the process information

  // The text goes to the log at INFO, one line per line of it, its control
  // bytes escaped.
  cases.push_back(ProcessInfo("OneLine", "waits-for-cleanup",
                              {"scenario status: 0 cleanups, 1 status calls"}, {}, kBothRigs));
  // Wine: the double's settings file holds proc_info() text of one line.
  cases.push_back(ProcessInfo(
      "Lines", "proc-info-lines",
      {"heap: 12 of 64 MB", "threads: 7", "queue:\\x093 waiting", "", "last error: none\\x01"}, {},
      kHost));
  // Wine: the double's settings file holds no U+0000.
  cases.push_back(ProcessInfo(
      "WithNul", "proc-info-with-nul",
      {"before the NUL\\x00after it, caf\xc3\xa9 \xe2\x82\xac; scenario status: 0 cleanups, 1 "
       "status calls"},
      {}, kHost));
  cases.push_back(
      ProcessInfo("Null", "proc-info-null", {expected::kProcInfoNullLine}, {}, kBothRigs));
  // An empty text has a line of its own that says so.
  cases.push_back(
      ProcessInfo("Empty", "proc-info-empty", {expected::kProcInfoEmptyLine}, {}, kBothRigs));
  // In the log's one encoding, the ANSI code page: a character it cannot
  // hold is '?', never a look-alike (the a macron is no "a").
  // Host: the ANSI code page is UTF-8, which holds the whole text.
  cases.push_back(ProcessInfo(
      "InTheAnsiCodePage_Utf8", "proc-info-many-scripts",
      {"Talv\xc3\xadk: caf\xc3\xa9 20 \xe2\x82\xac, \xd0\x96\xd1\x83\xd0\xba, \xc4\x81"}, {},
      kHost));
  // Wine: code page 1252.
  cases.push_back(ProcessInfo("InTheAnsiCodePage_1252", "proc-info-many-scripts",
                              {"Talv\xedk: caf\xe9 20 \x80, ???, ?"}, {}, kWine));
  {
    // Its exception is cleared once its text is taken: nothing of it is
    // left for the thread's detach to report.
    // Wine: the double's proc_info() never throws.
    ServiceRunCase c = ProcessInfo(
        "Throws", "throws-from-proc-info", {},
        {expected::ProcInfoFailedLine(
            "java.lang.IllegalStateException: thrown by the scenario's proc_info, call 1")},
        kHost);
    c.standardErrorLines = Texts{};
    cases.push_back(c);
  }

  {
    // proc_info() answers only after the stop's cleanup(): the request
    // is answered on a thread of its own, so the dispatcher still delivers
    // the stop.
    // Wine: the double's proc_info() returns at once.
    ServiceRunCase c = ProcessInfo("DoesNotHoldUpTheStop", "proc-info-waits-for-cleanup",
                                   {"scenario status: 1 cleanups, 1 status calls"}, {}, kHost);
    c.controls = {{kProcessInfo}, {kStop, SendWhen::kProcInfoAsked}};
    cases.push_back(c);
  }

  // ----------------------------------------------------- start parameters

  cases.push_back(Parameters("None", {}, false));
  cases.push_back(Parameters("Debug", {"-debug"}, true));
  cases.push_back(Parameters("DebugSecond", {"first", "-debug"}, true));
  cases.push_back(Parameters("DebugFirst", {"-debug", "last"}, true));
  cases.push_back(Parameters("CapitalD", {"-Debug"}, false));
  cases.push_back(Parameters("DashD", {"-d"}, false));
  cases.push_back(Parameters("LongerWord", {"-debugx"}, false));
  cases.push_back(Parameters("WithoutDash", {"debug"}, false));
  // Wine: ServiceMain's argv[0] is always the service's name.
  cases.push_back(Parameters("DebugAsTheName", {}, false, "-debug", kHost));

  // -------------------------------------------------------------- failures

  {
    // What the service prints goes to its output file after the start's
    // own line, and what the file held before stays. The scenario writes a
    // line through the standard output handle (the JVM double) or
    // System.out (Java), and one through the C runtime's stderr (the
    // double) or System.err (Java).
    ServiceRunCase c = Parameters("Debug", {"-debug"}, true);
    c.name = "PrintsToItsOutputFile";
    c.start.scenario = "prints-to-standard-output";
    c.outputHas = {"scenario output: standard output", "scenario output: standard error"};
    cases.push_back(c);
  }
  // The build's JDK is installed on the host, and is not the service's.
  cases.push_back(NoJvm("NoLibrary", ServiceJvm::kNone));
  cases.push_back(NoJvm("NoCreate", ServiceJvm::kWithoutCreate));
  cases.push_back(NoJvm("CreateFails", ServiceJvm::kCreateFails));
  {
    // Started from a console, not by the manager.
    ServiceRunCase c = Case("StartedFromAConsole");
    c.start.byManager = false;
    c.processExitCode = 1;
    c.reports = std::vector<ServiceStatus>{};
    c.infos = {expected::kStartingLine};
    // The ERROR line, with the rig's system text, is added by the suite.
    c.saw = {JavaSaw::kNoJvm};
    cases.push_back(c);
  }
  cases.push_back(Failed("NoShellClass", "no-shell-class", 2,
                         expected::NoMainClassLogLine(""),  // the rig adds its cause
                         "could not find or initialize its main class"));
  cases.push_back(Failed("StaticInitializerFails", "static-initializer-fails", 2,
                         expected::kStaticInitializerFailedLogLine,
                         "could not find or initialize its main class"));
  cases.push_back(Failed("NoMainMethod", "no-main-method", 3, expected::kNoMainMethodLogLine,
                         "found no main(String[]) method in its main class"));
  cases.push_back(Failed("MainThrows", "throws-from-main", 5, expected::kMainThrewLogLine,
                         "ended with an uncaught exception out of main()"));
  // Host: the real JVM attaches every thread it is asked to.
  cases.push_back(Failed("AttachFails", "attach-fails", 4,
                         "Failed to start Java service. AttachCurrentThread() of the Java "
                         "application thread failed with JNI error -1.",
                         "could not run its Java application thread", kWine));
  {
    // Wine: its CreateThread cannot be made to fail.
    ServiceRunCase c = Failed("AppThreadNotCreated", "returns-at-once", 4,
                              "Failed to start Java service. JvmServices.startApp() failed.",
                              "could not run its Java application thread", kHost);
    c.start.appThreadFails = true;
    cases.push_back(c);
  }

  // A stop the control manager asked for ends with exit code 0, whatever
  // ends the run after it; what ended it is still logged and reported.
  {
    ServiceRunCase c =
        StoppedBy("StopAsked_MainThrowsAfterCleanup", kStop, "SERVICE_CONTROL_STOP", kBothRigs);
    c.start.scenario = "throws-after-cleanup";
    c.start.parameters = {};
    c.debug = false;
    c.debugHas = {};
    c.errors = {expected::kMainThrewLogLine,
                expected::StoppedAsAskedLine("ended with an uncaught exception out of main()")};
    c.eventIds = std::vector<unsigned>{5};
    c.saw = {};
    cases.push_back(c);
  }

  // The stop deadline.
  cases.push_back(Deadline("CleanupHangs", "hangs-in-cleanup", false, 0, kBothRigs));
  // Wine: the deadline takes 90 s of real time there; CleanupHangs shows it once.
  cases.push_back(Deadline("MainIgnoresCleanup", "ignores-cleanup", true, 1, kHost));
  cases.push_back(Deadline("NoCleanup", "no-cleanup-method", true, 0, kHost));
  cases.back().saw = {};
  cases[cases.size() - 3].saw = {JavaSaw::kCleanupHanging};
  {
    // The system's shutdown asks for the stop as a stop does.
    // Wine: never delivers SERVICE_CONTROL_PRESHUTDOWN.
    ServiceRunCase c = Deadline("AfterPreshutdown", "ignores-cleanup", true, 1, kHost);
    c.controls = {{kPreshutdown}};
    c.infos.insert(c.infos.begin() + 2, expected::ShutdownLine("SERVICE_CONTROL_PRESHUTDOWN"));
    cases.push_back(c);
  }
  return cases;
}

}  // namespace suites
