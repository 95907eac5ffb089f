// The record's operations on the Java application: calls into its Java host
// (JavaHost.h), with the service's own part of a run, its status reports.
#include <cstdio>

#include "log/LogHelpers.h"
#include "service/OrbentService.h"

int OrbentService::StartJavaService(int theArgc, char* theArgv[]) {
  (void)theArgc;
  (void)theArgv;
  Logger& log = *GetLogger();
  Debug(log, "Entering OrbentService::StartJavaService()...");
  HostSettings settings;
  settings.executablePath = &itsInstallationBase.executablePath;
  settings.executablePathWide = &itsInstallationBase.executablePathWide;
  settings.serviceName = itsServiceName;
  settings.displayName = itsDisplayName;
  settings.className = itsClassName;
  settings.classPath = itsClassPath;
  settings.propertyFileName = itsPropertyFileName;
  settings.propertyFileNameWide = &itsPropertyFileNameWide;
  settings.jvmLibraryDirectory = itsJvmLibraryDirectory;
  // SERVICE_RUNNING just before the application thread starts.
  auto running = [this, &log] {
    log.BeginLine(LOG_DEBUG)
        .Append("Trying to set service status to SERVICE_RUNNING for service ")
        .Append(itsServiceName)
        .Append("...")
        .EndLine(LOG_DEBUG);
    ReportServiceStatus(SERVICE_RUNNING, 0, 0);
  };
  // The caller reports the stop with the cause.
  auto failed = [this](const HostOutcome& theOutcome) {
    itsFailureCode.store(theOutcome.code);
    itsFailureText = theOutcome.text;
    return 0;
  };
  HostOutcome outcome = itsHost.Start(settings, log, running);
  if (outcome.Failed()) return failed(outcome);
  outcome = itsHost.WaitForEnd();
  // Past its stop's deadline the application still runs: the caller ends
  // the process at once.
  if (outcome.code == kExitStopDeadlinePassed) return failed(outcome);
  if (outcome.Failed()) {
    failed(outcome);
    Debug(log, "Exiting OrbentService::StartJavaService()...");
    return 0;
  }
  log.BeginLine(LOG_DEBUG)
      .Append("Trying to set service status to SERVICE_STOPPED for service ")
      .Append(itsServiceName)
      .Append("...")
      .EndLine(LOG_DEBUG);
  ReportServiceStatus(SERVICE_STOPPED, 0, 0);
  Debug(log, "Exiting OrbentService::StartJavaService()...");
  return 1;
}

int OrbentService::DebugService(int theArgc, char* theArgv[]) {
  std::fputs("ORBENT started. Type Ctrl-C to exit, Ctrl-Break to display process info.\n\n",
             stdout);
  std::fflush(stdout);
  int result = StartJavaService(theArgc, theArgv);
  std::fputs("ORBENT Shutdown complete.\n", stdout);
  std::fflush(stdout);
  return result;
}

int OrbentService::StopJavaService(StopFailure* theFailure) { return itsHost.Stop(theFailure); }

void OrbentService::WaitForJavaClass(DWORD theMilliseconds) {
  itsHost.WaitForClass(theMilliseconds);
}

OrbentService::ProcessInfo OrbentService::ReadProcessInfo(ProcessInfoException theException) {
  return itsHost.ReadProcessInfo(theException);
}

int OrbentService::PrintProcessInfo() { return itsHost.PrintProcessInfo(); }
