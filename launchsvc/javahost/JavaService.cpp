// The service's work: the JVM, the Java application thread, and the wait
// for it to end.
#include <cstdint>
#include <memory>
#include <string>

#include "javahost/AppLaunchParams.h"
#include "javahost/ConsoleControl.h"
#include "javahost/JvmPaths.h"
#include "javahost/JvmServices.h"
#include "log/LogHelpers.h"
#include "service/OrbentService.h"
#include "service/ServiceExitCodes.h"
#include "service/ServiceNames.h"
#include "service/StopDeadline.h"
#include "service/StopTimes.h"

namespace {

// Waits for the application thread to end; false when a service stop's
// deadline passed first (Lifetimes in OrbentService.h, 4). The wait goes in
// steps so that the start of a stop is seen; the deadline counts from the
// stop's control on, and the last step is cut to what is left of it.
bool WaitForAppThread(HANDLE theThread, StopDeadline& theDeadline) {
  constexpr DWORD kStepMs = 1000;
  for (;;) {
    DWORD step = theDeadline.NextWaitMs(kStepMs);
    if (WaitForSingleObject(theThread, step) != WAIT_TIMEOUT) return true;
    if (theDeadline.Waited(step)) return false;
  }
}

}  // namespace

int OrbentService::StartJavaService(int theArgc, char* theArgv[]) {
  (void)theArgc;
  (void)theArgv;
  Logger& log = *GetLogger();
  Debug(log, "Entering OrbentService::StartJavaService()...");
  // A path the JVM would read as another one fails the start before a JVM
  // is made of it.
  if (CheckJvmPaths(log, itsInstallationBase.executablePath, itsInstallationBase.executablePathWide,
                    itsPropertyFileName, &itsFailureText) == 0) {
    itsFailureCode.store(kExitInstallationPathUnusable);
    return 0;
  }
  log.BeginLine(LOG_DEBUG)
      .Append("Trying to start a JVM with classpath = ")
      .Append(itsClassPath)
      .EndLine(LOG_DEBUG);

  auto* jvmServices = new JvmServices();
  SetJvmServices(jvmServices);
  int ok = jvmServices->startJvm(itsJvmLibraryDirectory, itsClassPath);
  log.BeginLine(LOG_DEBUG).Append("start JVM returned ").AppendSigned(ok).EndLine(LOG_DEBUG);
  log.BeginLine(LOG_DEBUG).Append("  itsClassName = ").Append(itsClassName).EndLine(LOG_DEBUG);
  log.BeginLine(LOG_DEBUG)
      .Append("  itsPropertyFileName = ")
      .Append(itsPropertyFileName)
      .EndLine(LOG_DEBUG);

  if (ok == 0) {
    itsFailureCode.store(kExitJvmNotCreated);
    // The reason, naming the library, is also what the event log says.
    itsFailureText = jvmServices->GetJvmFault();
    ErrorLine(log, itsFailureText.c_str());
    ErrorLine(log, "Failed to start Java service. JvmServices.startJvm() failed.");
    return 0;
  }
  log.BeginLine(LOG_INFO)
      .Append("Java virtual machine created from ")
      .Append(jvmServices->GetJvmLibrary().c_str())
      .Append(".")
      .EndLine(LOG_INFO);

  // Handed to the application thread, which this function waits for below.
  auto params = std::make_unique<AppLaunchParams>();
  params->SetClassName(itsClassName);
  // As it was typed where the command line gave it so (the log keeps the
  // ANSI form).
  params->AddArgument(itsPropertyFileName,
                      itsPropertyFileNameWide.empty() ? nullptr : &itsPropertyFileNameWide);
  params->SetJvmServices(jvmServices);

  log.BeginLine(LOG_DEBUG)
      .Append("Trying to set service status to SERVICE_RUNNING for service ")
      .Append(itsServiceName)
      .Append("...")
      .EndLine(LOG_DEBUG);
  ReportServiceStatus(SERVICE_RUNNING, 0, 0);

  Debug(log, "Trying to start the Java application by calling JvmServices.startApp()...");
  itsAppThread = jvmServices->startApp(params.get());
  log.BeginLine(LOG_DEBUG)
      .Append("JvmServices.startApp() returned ")
      .AppendUnsigned(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(itsAppThread)))
      .EndLine(LOG_DEBUG);
  if (itsAppThread == nullptr) {
    jvmServices->RecordFailure(kExitAppThreadFailed,
                               "Failed to start Java service. JvmServices.startApp() failed.");
  }

  Debug(log, "Trying to allocate console by calling AllocConsole()...");
  itsConsoleAllocated = AllocConsole();
  log.BeginLine(LOG_DEBUG)
      .Append("Console is allocated = ")
      .AppendSigned(itsConsoleAllocated)
      .EndLine(LOG_DEBUG);
  Debug(log, "Trying to set console control handler by calling SetConsoleCtrlHandler()...");
  SetConsoleCtrlHandler(ConsoleCtrlHandler, TRUE);

  AppendServiceNames(log.BeginLine(LOG_INFO), "Service ", *this)
      .Append(") is started.")
      .EndLine(LOG_INFO);

  Debug(log, "Waiting for Java application thread to exit by calling WaitForSingleObject()...");
  if (itsAppThread != nullptr) {
    if (!WaitForAppThread(itsAppThread, itsStopDeadline)) {
      // The application is left running, with its launch record, until
      // the caller ends the process (Lifetimes, 4).
      static_cast<void>(params.release());
      itsFailureCode.store(kExitStopDeadlinePassed);
      itsFailureText = "Failed to stop Java service. The Java application has not ended " +
                       std::to_string(kStopDeadlineMs) + " ms after cleanup() was called.";
      ErrorLine(log, itsFailureText.c_str());
      return 0;
    }
    CloseHandle(itsAppThread);
    itsAppThread = nullptr;
  }
  // No main class comes any more (Lifetimes, 4).
  jvmServices->SettleMainClass();
  if (itsConsoleAllocated != 0) {
    Debug(log, "Trying to free console...");
    FreeConsole();
  }
  Debug(log, "Java application thread exited.");
  DWORD failure = jvmServices->GetFailureCode();
  if (failure != kExitNone) {
    // The caller reports the stop with the cause.
    itsFailureCode.store(failure);
    itsFailureText = jvmServices->GetFailureText();
    ErrorLine(log, itsFailureText.c_str());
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
