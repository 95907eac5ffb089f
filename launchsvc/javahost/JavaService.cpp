// The service's work: the JVM, the Java application thread, and the wait
// for it to end.
#include <cstdint>
#include <memory>

#include "AppLaunchParams.h"
#include "ConsoleControl.h"
#include "JvmPaths.h"
#include "JvmServices.h"
#include "OrbentService.h"
#include "ServiceExitCodes.h"
#include "ServiceNames.h"

namespace {

void Debug(Logger& log, const char* text) {
  log.BeginLine(LOG_DEBUG).Append(text).EndLine(LOG_DEBUG);
}

}  // namespace

int OrbentService::StartJavaService(int theArgc, char* theArgv[]) {
  (void)theArgc;
  (void)theArgv;
  Logger& log = *GetLogger();
  Debug(log, "Entering OrbentService::StartJavaService()...");
  // A path the JVM would read as another one fails the start before a JVM
  // is made of it.
  if (CheckJvmPaths(log, itsPropertyFileName) == 0) {
    itsFailureCode.store(kExitInstallationPathUnusable);
    return 0;
  }
  log.BeginLine(LOG_DEBUG)
      .Append("Trying to start a JVM with classpath = ")
      .Append(itsClassPath)
      .EndLine(LOG_DEBUG);

  auto* jvmServices = new JvmServices();
  SetJvmServices(jvmServices);
  int ok = jvmServices->startJvm(itsClassPath);
  log.BeginLine(LOG_DEBUG).Append("start JVM returned ").AppendSigned(ok).EndLine(LOG_DEBUG);
  log.BeginLine(LOG_DEBUG).Append("  itsClassName = ").Append(itsClassName).EndLine(LOG_DEBUG);
  log.BeginLine(LOG_DEBUG)
      .Append("  itsPropertyFileName = ")
      .Append(itsPropertyFileName)
      .EndLine(LOG_DEBUG);

  if (ok == 0) {
    log.BeginLine(LOG_ERROR)
        .Append("Failed to start Java service. JvmServices.startJvm() failed.")
        .EndLine(LOG_ERROR);
    return 0;
  }

  // Handed to the application thread, which this function waits for below.
  auto params = std::make_unique<AppLaunchParams>();
  params->SetClassName(itsClassName);
  params->AddArgument(itsPropertyFileName);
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
    WaitForSingleObject(itsAppThread, INFINITE);
    CloseHandle(itsAppThread);
    itsAppThread = nullptr;
  }
  if (itsConsoleAllocated != 0) {
    Debug(log, "Trying to free console...");
    FreeConsole();
  }
  Debug(log, "Java application thread exited.");
  log.BeginLine(LOG_DEBUG)
      .Append("Trying to set service status to SERVICE_STOPPED for service ")
      .Append(itsServiceName)
      .Append("...")
      .EndLine(LOG_DEBUG);
  ReportServiceStatus(SERVICE_STOPPED, 0, 0);
  Debug(log, "Exiting OrbentService::StartJavaService()...");
  return 1;
}
