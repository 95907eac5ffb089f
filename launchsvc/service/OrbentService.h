// The one record of launchsvc's configuration and run-time state.
#ifndef LAUNCHSVC_SERVICE_ORBENTSERVICE_H
#define LAUNCHSVC_SERVICE_ORBENTSERVICE_H

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "javahost/HostLease.h"
#include "javahost/JavaHost.h"
#include "javahost/WideText.h"
#include "log/Logger.h"
#include "service/InstallationBase.h"

// Reached through Instance(); lives until DestroyInstance() at the end of
// main. A thread that can outlive main's use of it (a stop, a console event)
// holds an EventLease for the length of its work: DestroyInstance waits up
// to 10 s for those and leaves the record to the ending process past that
// (HostLease.h). The order of a service run's threads: ServiceRuntime.cpp;
// of the Java host's: JavaHost.h. Texts are owned copies, released by the
// next set of the same field and by the destructor.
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
  const char* GetPropertyFileName() const { return itsPropertyFileName; }
  // Empty unless SetPropertyFileNameWide gave it.
  const WideText& GetPropertyFileNameWide() const { return itsPropertyFileNameWide; }
  const char* GetLogFileName() const { return itsLogFileName; }
  const char* GetAccountName() const { return itsAccountName; }
  const char* GetPassword() const { return itsPassword; }
  std::uint32_t GetStartType() const { return itsStartType; }
  // The class-path option, "-Djava.class.path=...".
  const char* GetClassPath() const { return itsClassPath; }
  const char* GetClassName() const { return itsClassName; }
  const char* GetJvmLibraryDirectory() const { return itsJvmLibraryDirectory; }
  std::int32_t GetDebugMode() const { return itsDebugMode; }
  DWORD GetCurrentState() const {
    std::lock_guard<std::mutex> lock(itsStatusMutex);
    return itsServiceStatus.dwCurrentState;
  }
  // The last status reported, and the checkpoint the next pending report
  // will carry.
  SERVICE_STATUS GetServiceStatus() const {
    std::lock_guard<std::mutex> lock(itsStatusMutex);
    return itsServiceStatus;
  }
  std::uint32_t GetNextCheckPoint() const {
    std::lock_guard<std::mutex> lock(itsStatusMutex);
    return itsCheckPoint;
  }
  // The handle the reports go to, once RunService has registered the
  // control handler.
  SERVICE_STATUS_HANDLE GetStatusHandle() const {
    std::lock_guard<std::mutex> lock(itsStatusMutex);
    return itsStatusHandle;
  }
  void SetStatusHandle(SERVICE_STATUS_HANDLE theHandle) {
    std::lock_guard<std::mutex> lock(itsStatusMutex);
    itsStatusHandle = theHandle;
  }
  // A stop control has come: the run then ends with exit code 0.
  void NoteStopAsked() { itsStopAsked.store(true); }
  // The Java host: the JVM, the application thread and the requests to it.
  JavaHost& GetJavaHost() { return itsHost; }
  const JavaHost& GetJavaHost() const { return itsHost; }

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

  // The Java application host: calls into the Java host (JavaHost.h).
  int StartJavaService(int theArgc, char* theArgv[]);
  int DebugService(int theArgc, char* theArgv[]);
  using StopFailure = JavaHost::StopFailure;
  int StopJavaService(StopFailure* theFailure = nullptr);
  void WaitForJavaClass(DWORD theMilliseconds);
  using ProcessInfo = JavaHost::ProcessInfo;
  using ProcessInfoException = JavaHost::ProcessInfoException;
  ProcessInfo ReadProcessInfo(ProcessInfoException theException);
  int PrintProcessInfo();

  // The record for the length of a stop's work, or nothing once
  // DestroyInstance has begun.
  class EventLease : private HostLease {
   public:
    using HostLease::operator bool;
    OrbentService* operator->() const { return Record(); }
    OrbentService& operator*() const { return *Record(); }

   private:
    // The host's lease, which the record's own threads share, holds the
    // record as the host's owner.
    OrbentService* Record() const { return static_cast<OrbentService*>(Owner()); }
  };

 private:
  OrbentService() = default;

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
  // The service-specific exit code (ServiceExitCodes.h) of the cause that
  // ended the run as a failure, from the Java host's outcome; kExitNone
  // while nothing has failed.
  std::atomic<DWORD> itsFailureCode{0};
  // The log's ERROR line of that cause, for the event log's entry; written
  // and read by the service thread alone.
  std::string itsFailureText;
  // Set once a stop control has come: the run then ends with exit code 0.
  std::atomic<bool> itsStopAsked{false};

  // Makes the fill and send of one status report a unit against reports
  // from other threads.
  mutable std::mutex itsStatusMutex;

  JavaHost itsHost;
};

#endif
