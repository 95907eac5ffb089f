#include "service/OrbentService.h"

int OrbentService::ReportServiceStatus(DWORD theState, DWORD theExitCode, DWORD theWaitHint) {
  return ReportServiceStatus(theState, theExitCode, theWaitHint, 0);
}

int OrbentService::ReportServiceStatus(DWORD theState, DWORD theExitCode, DWORD theWaitHint,
                                       DWORD theServiceSpecificExitCode) {
  if (itsDebugMode != 0) return 1;
  std::lock_guard<std::mutex> lock(itsStatusMutex);
  // SERVICE_STOPPED is the last report: a report that a handler's thread
  // makes after it would undo the end and its exit code.
  if (itsServiceStatus.dwCurrentState == SERVICE_STOPPED) return 0;
  itsServiceStatus.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  itsServiceStatus.dwCurrentState = theState;
  // A shutdown of the system stops the service as a stop does, in every
  // state that takes a stop.
  itsServiceStatus.dwControlsAccepted =
      theState == SERVICE_START_PENDING
          ? 0
          : SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN | SERVICE_ACCEPT_PRESHUTDOWN;
  itsServiceStatus.dwWin32ExitCode = theExitCode;
  itsServiceStatus.dwServiceSpecificExitCode = theServiceSpecificExitCode;
  itsServiceStatus.dwWaitHint = theWaitHint;
  if (theState == SERVICE_RUNNING || theState == SERVICE_STOPPED) {
    itsServiceStatus.dwCheckPoint = 0;
  } else {
    itsServiceStatus.dwCheckPoint = itsCheckPoint++;
  }
  BOOL sent = SetServiceStatus(itsStatusHandle, &itsServiceStatus);
  // No main class comes after the end: a request waiting for one goes on
  // and finds nothing to call.
  if (theState == SERVICE_STOPPED) itsHost.EndClassWait();
  return sent;
}
