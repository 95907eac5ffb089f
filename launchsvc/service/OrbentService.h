// The one record of launchsvc's configuration and run-time state.
#ifndef LAUNCHSVC_SERVICE_ORBENTSERVICE_H
#define LAUNCHSVC_SERVICE_ORBENTSERVICE_H

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>

#include "Logger.h"

class JvmServices;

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
  void SetPropertyFileName(const char* thePath);
  void SetClassName(const char* theName);
  void SetPassword(const char* thePassword);
  void SetAccountName(const char* theName);
  void SetClassPath(const char* theClassPath);
  // The folder of the private runtime's JVM library, as main derives it.
  void SetJvmLibraryDirectory(const char* thePath);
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

  // Service installation and removal.
  int InstallService();
  int StopService();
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
  // class: its main class looked up, or the service stopped.
  void WaitForJavaClass(DWORD theMilliseconds);
  int PrintProcessInfo();

  // Gives the thread of a console control event or of a service stop the
  // record for the length of its work, or nothing once DestroyInstance has
  // begun; DestroyInstance waits for the leases given out before it.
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
  char* itsLogFileName = nullptr;
  char* itsAccountName = nullptr;
  char* itsPassword = nullptr;
  std::uint32_t itsStartType = SERVICE_DISABLED;
  char* itsClassPath = nullptr;
  char* itsClassName = nullptr;
  char* itsJvmLibraryDirectory = nullptr;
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
  // Service stops that have called (or found no) cleanup(): the service
  // thread gives the application kStopDeadlineMs (StopTimes.h) from the
  // latest of them to end.
  std::atomic<std::uint32_t> itsStopRequests{0};

  // Makes the fill and send of one status report a unit against reports
  // from other threads.
  mutable std::mutex itsStatusMutex;
  mutable std::mutex itsJvmServicesMutex;

 private:
  OrbentService() = default;
};

#endif
