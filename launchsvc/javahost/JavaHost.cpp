// The host's run: the JVM, the Java application thread, and the wait for
// it to end.
#include "javahost/JavaHost.h"

#include <cstdint>
#include <string>

#include "javahost/AppLaunchParams.h"
#include "javahost/ConsoleControl.h"
#include "javahost/JvmPaths.h"
#include "javahost/JvmServices.h"
#include "javahost/StopTimes.h"
#include "log/LogHelpers.h"

namespace {

// Waits for the application thread to end; false when a service stop's
// deadline passed first. Until the application's end or a stop opens
// theWoken, the application runs as long as it likes. From a stop on, the
// wait goes in steps of a second, the last cut to what is left of the
// deadline; the deadline counts from the latest stop's control, so a later
// stop starts it again.
bool WaitForAppThread(HANDLE theThread, StopDeadline& theDeadline, Latch& theWoken) {
  constexpr DWORD kStepMs = 1000;
  theWoken.WaitOpen(INFINITE);
  if (theDeadline.Waited(0)) return false;
  for (;;) {
    DWORD wait = theDeadline.NextWaitMs(kStepMs);
    if (WaitForSingleObject(theThread, wait) != WAIT_TIMEOUT) return true;
    if (theDeadline.Waited(wait)) return false;
  }
}

}  // namespace

JavaHost::JavaHost() : itsJvmServices(std::make_unique<JvmServices>()) {}

// The application thread has ended by now, or the process ends with it
// (WaitForEnd).
JavaHost::~JavaHost() = default;

bool JavaHost::HasJavaVM() const { return itsJvmServices->GetJavaVM() != nullptr; }

HostOutcome JavaHost::Start(const HostSettings& theSettings, Logger& theLog,
                            const std::function<void()>& theRunning) {
  itsSettings = theSettings;
  UseLogger(&theLog);
  Logger& log = theLog;
  HostOutcome outcome;
  // A path the JVM would read as another one fails the start before a JVM
  // is made of it.
  if (CheckJvmPaths(log, *itsSettings.executablePath, *itsSettings.executablePathWide,
                    itsSettings.propertyFileName, &outcome.text) == 0) {
    outcome.code = kExitInstallationPathUnusable;
    return outcome;
  }
  log.BeginLine(LOG_DEBUG)
      .Append("Trying to start a JVM with classpath = ")
      .Append(itsSettings.classPath)
      .EndLine(LOG_DEBUG);

  JvmServices* jvmServices = GetJvmServices();
  int ok = jvmServices->startJvm(itsSettings.jvmLibraryDirectory, itsSettings.classPath);
  log.BeginLine(LOG_DEBUG).Append("start JVM returned ").AppendSigned(ok).EndLine(LOG_DEBUG);
  log.BeginLine(LOG_DEBUG)
      .Append("  itsClassName = ")
      .Append(itsSettings.className)
      .EndLine(LOG_DEBUG);
  log.BeginLine(LOG_DEBUG)
      .Append("  itsPropertyFileName = ")
      .Append(itsSettings.propertyFileName)
      .EndLine(LOG_DEBUG);

  if (ok == 0) {
    outcome.code = kExitJvmNotCreated;
    // The reason, naming the library, is also what the event log says.
    outcome.text = jvmServices->GetJvmFault();
    ErrorLine(log, outcome.text.c_str());
    ErrorLine(log, "Failed to start Java service. JvmServices.startJvm() failed.");
    return outcome;
  }
  log.BeginLine(LOG_INFO)
      .Append("Java virtual machine created from ")
      .Append(jvmServices->GetJvmLibrary().c_str())
      .Append(".")
      .EndLine(LOG_INFO);

  // Handed to the application thread, which WaitForEnd waits for.
  itsParams = std::make_unique<AppLaunchParams>();
  itsParams->SetClassName(itsSettings.className);
  // As it was typed where the command line gave it so (the log keeps the
  // ANSI form).
  const WideText* wide = itsSettings.propertyFileNameWide;
  itsParams->AddArgument(itsSettings.propertyFileName,
                         wide != nullptr && !wide->empty() ? wide : nullptr);
  itsParams->SetJvmServices(jvmServices);
  itsParams->SetEndLatch(&itsWoken);

  theRunning();

  Debug(log, "Trying to start the Java application by calling JvmServices.startApp()...");
  itsAppThread = jvmServices->startApp(itsParams.get());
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

  AppendServiceNames(log.BeginLine(LOG_INFO), "Service ", itsSettings.displayName,
                     itsSettings.serviceName)
      .Append(") is started.")
      .EndLine(LOG_INFO);
  return outcome;
}

HostOutcome JavaHost::WaitForEnd() {
  Logger& log = *GetLogger();
  JvmServices* jvmServices = GetJvmServices();
  HostOutcome outcome;
  Debug(log, "Waiting for Java application thread to exit by calling WaitForSingleObject()...");
  if (itsAppThread != nullptr) {
    if (!WaitForAppThread(itsAppThread, itsStopDeadline, itsWoken)) {
      // The application is left running, with its launch record, until
      // the caller ends the process.
      static_cast<void>(itsParams.release());
      outcome.code = kExitStopDeadlinePassed;
      outcome.text = "Failed to stop Java service. The Java application has not ended " +
                     std::to_string(kStopDeadlineMs) + " ms after cleanup() was called.";
      ErrorLine(log, outcome.text.c_str());
      return outcome;
    }
    CloseHandle(itsAppThread);
    itsAppThread = nullptr;
  }
  itsParams.reset();
  // No main class comes any more.
  jvmServices->SettleMainClass();
  if (itsConsoleAllocated != 0) {
    Debug(log, "Trying to free console...");
    FreeConsole();
  }
  Debug(log, "Java application thread exited.");
  outcome.code = jvmServices->GetFailureCode();
  if (outcome.Failed()) {
    outcome.text = jvmServices->GetFailureText();
    ErrorLine(log, outcome.text.c_str());
  }
  return outcome;
}

void JavaHost::AskStop() {
  // The deadline first: it counts from the control, and the waiter that
  // wakes reads it.
  itsStopDeadline.Ask();
  itsWoken.Open();
}

void JavaHost::EndClassWait() { GetJvmServices()->SettleMainClass(); }

void JavaHost::WaitForClass(DWORD theMilliseconds) {
  GetJvmServices()->WaitForMainClass(theMilliseconds);
}
