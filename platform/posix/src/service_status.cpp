// SetServiceStatus. While a scripted dispatch runs only its registered
// status handle may report, and a handle whose dispatch has ended fails;
// outside a dispatch any handle is taken. Reports are serialised, and each
// is handed to the test support, which records it (and may refuse it).
#include <mutex>

#include "service_manager.h"
#include "standin_state.h"
#include "support_hooks.h"

namespace {

std::mutex statusMutex;

}  // namespace

extern "C" BOOL WINAPI SetServiceStatus(SERVICE_STATUS_HANDLE hServiceStatus,
                                        LPSERVICE_STATUS lpServiceStatus) {
  standin::scm::ReadEnvironmentOnce();
  std::lock_guard<std::mutex> lock(statusMutex);
  if (lpServiceStatus == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD refusal = standin::scm::StatusReportError(hServiceStatus, lpServiceStatus->dwCurrentState);
  DWORD error = standin::support::ServiceStatusReported(hServiceStatus, *lpServiceStatus, refusal);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  standin::scm::StatusReported(hServiceStatus, *lpServiceStatus);
  return TRUE;
}
