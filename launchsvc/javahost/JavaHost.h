// The Java host: the JVM, the Java application's thread, the requests to
// the running application (stop, process information) and the console
// control handler, behind the calls the service shell makes.
//
// Its threads, in order:
// - The run's own thread (the service thread, or main's in a console run)
//   calls Start, then WaitForEnd: it sleeps until the application thread
//   ends or a stop comes, and from a stop on waits for the application
//   within the stop's deadline (StopDeadline.h). Past it the application is
//   left running and the caller ends the process.
// - The application thread settles the main class (found or not), runs
//   main, and wakes the run's thread as it ends.
// - A stop or a request for the process information (the service's, or
//   Ctrl-C and Ctrl-Break) runs on a thread of its own under a HostLease:
//   it waits up to kStopWaitForClassMs for the main class to be settled,
//   since it may come as soon as RUNNING is reported, then calls cleanup()
//   or proc_info(). The class is settled too once the application thread
//   has ended and once the service is stopped (EndClassWait), so such a
//   request goes on and finds nothing to call.
// - The host's owner withdraws the leases before it frees the host; the
//   JVM itself is never destroyed.
#ifndef LAUNCHSVC_JAVAHOST_JAVAHOST_H
#define LAUNCHSVC_JAVAHOST_JAVAHOST_H

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "javahost/HostSettings.h"
#include "javahost/Latch.h"
#include "javahost/ServiceExitCodes.h"
#include "javahost/StopDeadline.h"
#include "log/Logger.h"

class AppLaunchParams;
class JvmServices;

// How a start or a run ended: a cause of ServiceExitCodes.h (kExitNone: no
// failure) and the ERROR line the host wrote of it.
struct HostOutcome {
  DWORD code = kExitNone;
  std::string text;
  bool Failed() const { return code != kExitNone; }
};

class JavaHost {
 public:
  JavaHost();
  ~JavaHost();
  JavaHost(const JavaHost&) = delete;
  JavaHost& operator=(const JavaHost&) = delete;

  // The log of requests that come before Start (null: none is written).
  void UseLogger(Logger* theLog) { itsLog.store(theLog); }

  // Checks the paths, creates the JVM, calls theRunning (the service
  // reports SERVICE_RUNNING there), starts the application thread and
  // takes the console's control events. Failed when no application runs;
  // its ERROR lines are written.
  HostOutcome Start(const HostSettings& theSettings, Logger& theLog,
                    const std::function<void()>& theRunning);
  // After a Start that did not fail: waits for the application to end, or
  // for the deadline of a stop (AskStop) to pass; the cause's ERROR line is
  // written. Past the deadline (kExitStopDeadlinePassed) the application
  // still runs, until the caller ends the process.
  HostOutcome WaitForEnd();

  // A stop of the service: its deadline runs from here (StopDeadline.h), a
  // later one starts it again.
  void AskStop();
  // No main class comes any more (the service is stopped): a class wait
  // returns.
  void EndClassWait();
  // Waits, at most theMilliseconds, until a request can reach the Java
  // class: its main class settled (looked up, or none will come).
  void WaitForClass(DWORD theMilliseconds);

  // Why a stop request reached no cleanup(), or reached one that threw.
  enum class StopFailure { kNone, kNoMainClass, kNoCleanupMethod, kCleanupThrew };
  // Calls cleanup() of the Java main class: 1 when it was called and
  // returned normally, 0 otherwise, with the reason in *theFailure if given.
  int Stop(StopFailure* theFailure = nullptr);

  // What proc_info() of the Java main class gave, asked for on the calling
  // thread, attached for the call and detached after it.
  struct ProcessInfo {
    enum class Outcome {
      kUnreachable,  // no JVM, no main class, or the thread did not attach
      kNoMethod,     // the class has no static String proc_info()
      kThrew,        // proc_info() threw
      kNull,         // it returned null
      kText,         // it returned a text
    };
    Outcome outcome = Outcome::kUnreachable;
    std::string text;       // kText: the text in UTF-8, whole
    std::string exception;  // kThrew, when inspected: the exception's text (PendingException.h)
  };
  // What becomes of an exception out of proc_info(): described on standard
  // error as the JVM does (a console), or its text kept and cleared (a
  // service, whose standard error goes nowhere).
  enum class ProcessInfoException { kDescribe, kInspect };
  ProcessInfo ReadProcessInfo(ProcessInfoException theException);
  // Ctrl-Break: the text of proc_info() on standard output.
  int PrintProcessInfo();

  // What a run has left behind: a JVM, an application thread's handle
  // still open, a console it allocated.
  bool HasJavaVM() const;
  bool HasAppThread() const { return itsAppThread != nullptr; }
  bool ConsoleAllocated() const { return itsConsoleAllocated != FALSE; }

 private:
  Logger* GetLogger() const { return itsLog.load(); }
  JvmServices* GetJvmServices() const { return itsJvmServices.get(); }

  std::atomic<Logger*> itsLog{nullptr};
  HostSettings itsSettings;
  // From the host's start on, so that a request finds it at any time; the
  // virtual machine itself is never destroyed.
  const std::unique_ptr<JvmServices> itsJvmServices;
  // Handed to the application thread.
  std::unique_ptr<AppLaunchParams> itsParams;
  // The service thread's alone.
  HANDLE itsAppThread = nullptr;
  BOOL itsConsoleAllocated = FALSE;
  StopDeadline itsStopDeadline;
  // Opened by the application thread's end or by a stop, whichever comes
  // first: what the service thread waits on before a deadline runs.
  Latch itsWoken;
};

#endif
