// The one record of launchsvc's configuration and run-time state.
#ifndef LAUNCHSVC_SERVICE_ORBENTSERVICE_H
#define LAUNCHSVC_SERVICE_ORBENTSERVICE_H

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "javahost/WideText.h"
#include "log/Logger.h"
#include "service/InstallationBase.h"
#include "service/StopDeadline.h"

class JvmServices;

// Lifetimes: the order in which a stop, a console event and the end of the
// record may happen. The other places refer here.
//
// 1. main makes the record first and ends with DestroyInstance. Code on
//    main's thread (the service control handler too, which the dispatcher
//    calls there) and on the service thread uses the record directly. A thread that can
//    outlive main's use of it (a stop thread, a console event) holds an
//    EventLease for the length of its work: it gets no record once
//    DestroyInstance has begun, and DestroyInstance waits up to 10 s for the
//    leases given out before; past that it leaves the record, and the
//    JvmServices it owns, to the ending process instead of freeing them
//    under those threads. The JVM itself is never destroyed.
// 2. StartServiceCtrlDispatcher returns once SERVICE_STOPPED is reported,
//    while the service thread may still write its closing lines; the
//    dispatcher's return waits up to 30 s for the service thread to finish
//    before main goes on to DestroyInstance.
// 3. SERVICE_CONTROL_STOP, and SERVICE_CONTROL_SHUTDOWN and
//    SERVICE_CONTROL_PRESHUTDOWN alike: the control handler starts the stop
//    deadline (itsStopDeadline) before anything else and notes in
//    itsStopAsked that a stop was asked for, then reports
//    SERVICE_STOP_PENDING with kStopWaitHintMs, starts a stop thread and
//    returns to the dispatcher at once, however long the class wait and
//    cleanup() take (without a thread to spare, the stop runs in the
//    handler). The stop thread, under a lease, waits up to
//    kStopWaitForClassMs for the main class to be settled (looked up, or
//    none will come: the application thread ended, or the service is
//    stopped), since a stop may come as soon as RUNNING is reported and one
//    that reached no cleanup() would leave the service running; then it
//    calls cleanup().
// 4. The service thread waits for the application thread. From the latest
//    stop control the application has kStopDeadlineMs to end, the class
//    wait and cleanup() included (StopDeadline.h); past it the service
//    reports SERVICE_STOPPED (7) and ends the process itself, since a
//    cleanup() that hangs still holds its lease.
//    After the application thread ends, the main class is settled, so a
//    stop still waiting for it goes on and finds nothing to call.
// 5. Console run: Ctrl-C, under a lease, makes the same class wait and calls
//    cleanup(); when no cleanup() was called and returned, the event goes on
//    to the system, which ends the process. Ctrl-Break, under a lease,
//    prints the process information. An event that finds no record (1)
//    does nothing.
// 6. The user control kControlProcessInfo (ServiceRuntime.h) while RUNNING:
//    the handler starts a thread and returns. The thread, under a lease,
//    makes the same class wait as a stop, then asks proc_info() as
//    Ctrl-Break does and writes its text to the log.
// 7. The end of a run: SERVICE_STOPPED is the last report; a report that
//    comes after it is not made, and a control that comes after it changes
//    nothing. A run that a stop (3) came before reports SERVICE_STOPPED with
//    exit code 0 whatever ended it; the cause of a failure still has its
//    ERROR line and its event. Only a run that no stop came before reports
//    its failure (ServiceExitCodes.h).

// Reached through Instance(); lives until DestroyInstance() at the end of
// main. Texts are owned copies, released by the next set of the same field
// and by the destructor. The operations of the service shell and of the Java
// host read and write the fields directly, so they are public.
class OrbentService {
 public:
  static OrbentService* Instance();
  static void DestroyInstance();

  virtual ~OrbentService();

  OrbentService(const OrbentService&) = delete;
  OrbentService& operator=(const OrbentService&) = delete;

  void SetServiceName(const char* theName);
  void SetDisplayName(const char* theName);
  // Also forgets the path's UTF-16 form.
  void SetPropertyFileName(const char* thePath);
  // The properties path as it was typed, where the command line gave it
  // whole in UTF-16 (its ANSI form is itsPropertyFileName).
  void SetPropertyFileNameWide(const WideText& thePath) { itsPropertyFileNameWide = thePath; }
  void SetClassName(const char* theName);
  void SetPassword(const char* thePassword);
  void SetAccountName(const char* theName);
  void SetClassPath(const char* theClassPath);
  // The folder of the private runtime's JVM library, as main derives it.
  void SetJvmLibraryDirectory(const char* thePath);
  // The executable's path as start-up read it, for the registration and
  // for the check of the paths handed to the JVM.
  void SetInstallationBase(const InstallationBase& theBase) { itsInstallationBase = theBase; }
  void SetLogFileName(const char* thePath);
  void SetStartType(std::uint32_t theStartType);
  void SetDebugMode(std::int32_t theDebugMode);

  Logger* GetLogger() const { return itsLogger; }
  const char* GetServiceName() const { return itsServiceName; }
  const char* GetDisplayName() const { return itsDisplayName; }
  DWORD GetCurrentState() const {
    std::lock_guard<std::mutex> lock(itsStatusMutex);
    return itsServiceStatus.dwCurrentState;
  }
  // The JVM's owner; null until StartJavaService has made it. A stop
  // request can look for it on the control handler's thread while the
  // service thread is still making it, so both sides go through a lock.
  JvmServices* GetJvmServices() const {
    std::lock_guard<std::mutex> lock(itsJvmServicesMutex);
    return itsJvmServices;
  }
  void SetJvmServices(JvmServices* theJvmServices) {
    std::lock_guard<std::mutex> lock(itsJvmServicesMutex);
    itsJvmServices = theJvmServices;
  }

  // Service installation and removal. StopInstalledService stops the
  // registered service from outside, through the control manager, and
  // waits until it has stopped; RemoveService calls it first.
  int InstallService();
  int StopInstalledService();
  int RemoveService();

  // The service's run under the control manager, on the service thread.
  int RunService(DWORD theArgc, LPSTR* theArgv);
  int StartService(DWORD theArgc, LPSTR* theArgv);

  // Reports a state to the service control manager; nothing in debug mode.
  int ReportServiceStatus(DWORD theState, DWORD theExitCode, DWORD theWaitHint);
  // The same with a service-specific exit code, for a failed start.
  int ReportServiceStatus(DWORD theState, DWORD theExitCode, DWORD theWaitHint,
                          DWORD theServiceSpecificExitCode);

  // The Java application host.
  int StartJavaService(int theArgc, char* theArgv[]);
  int DebugService(int theArgc, char* theArgv[]);
  // Why a stop request reached no cleanup(), or reached one that threw.
  enum class StopFailure { kNone, kNoMainClass, kNoCleanupMethod, kCleanupThrew };
  // Calls cleanup() of the Java main class: 1 when it was called and
  // returned normally, 0 otherwise, with the reason in *theFailure if given.
  int StopJavaService(StopFailure* theFailure = nullptr);
  // Waits, at most theMilliseconds, until a stop request can reach the Java
  // class: its main class settled, or the service stopped (Lifetimes, 3).
  void WaitForJavaClass(DWORD theMilliseconds);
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

  // The record for the length of a stop's or a console event's work, or
  // nothing once DestroyInstance has begun (Lifetimes, 1).
  class EventLease {
   public:
    EventLease();
    ~EventLease();
    EventLease(const EventLease&) = delete;
    EventLease& operator=(const EventLease&) = delete;
    explicit operator bool() const { return itsRecord != nullptr; }
    OrbentService* operator->() const { return itsRecord; }
    OrbentService& operator*() const { return *itsRecord; }

   private:
    OrbentService* itsRecord;
  };

  char* itsServiceName = nullptr;
  char* itsDisplayName = nullptr;
  char* itsPropertyFileName = nullptr;
  // Empty unless SetPropertyFileNameWide gave it.
  WideText itsPropertyFileNameWide;
  char* itsLogFileName = nullptr;
  char* itsAccountName = nullptr;
  char* itsPassword = nullptr;
  std::uint32_t itsStartType = SERVICE_DISABLED;
  char* itsClassPath = nullptr;
  char* itsClassName = nullptr;
  char* itsJvmLibraryDirectory = nullptr;
  InstallationBase itsInstallationBase;
  std::int32_t itsDebugMode = 0;
  Logger* itsLogger = nullptr;
  std::uint32_t itsCheckPoint = 1;
  SERVICE_STATUS_HANDLE itsStatusHandle = nullptr;
  SERVICE_STATUS itsServiceStatus{};
  BOOL itsConsoleAllocated = FALSE;
  JvmServices* itsJvmServices = nullptr;
  HANDLE itsAppThread = nullptr;
  // The service-specific exit code (ServiceExitCodes.h) of the cause that
  // ended the run as a failure; kExitNone while nothing has failed. Written
  // by the thread that finds the failure before the run's end reads it.
  std::atomic<DWORD> itsFailureCode{0};
  // The log's ERROR line of that cause, for the event log's entry; written
  // and read by the service thread alone.
  std::string itsFailureText;
  // The deadline of the latest service stop, from its control on
  // (Lifetimes, 4).
  StopDeadline itsStopDeadline;
  // Set once a stop control has come (Lifetimes, 3 and 7).
  std::atomic<bool> itsStopAsked{false};

  // Makes the fill and send of one status report a unit against reports
  // from other threads.
  mutable std::mutex itsStatusMutex;
  mutable std::mutex itsJvmServicesMutex;

 private:
  OrbentService() = default;
};

#endif
