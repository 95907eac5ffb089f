// SetServiceStatus: records every report with its result. While a scripted
// dispatch runs only its registered status handle may report, and a handle
// whose dispatch has ended fails; outside a dispatch any handle is taken, so
// reports can be tested on their own. Tests script the result besides.
#include <mutex>
#include <vector>

#include "service_manager.h"
#include "standin_state.h"

namespace {

std::mutex statusMutex;
std::vector<standin::testing::ServiceStatusReport> reports;
BOOL scriptedResult = TRUE;
DWORD scriptedError = ERROR_SUCCESS;

std::string ReportLine(const SERVICE_STATUS& status, BOOL result, DWORD error) {
  std::string line = "report state=" + std::to_string(status.dwCurrentState) +
                     " accepted=" + standin::scm::HexNumber(status.dwControlsAccepted) +
                     " exit=" + std::to_string(status.dwWin32ExitCode) +
                     " specific=" + std::to_string(status.dwServiceSpecificExitCode) +
                     " checkpoint=" + std::to_string(status.dwCheckPoint) +
                     " wait=" + std::to_string(status.dwWaitHint);
  return line + (result ? " -> ok" : " -> error=" + std::to_string(error));
}

}  // namespace

extern "C" BOOL WINAPI SetServiceStatus(SERVICE_STATUS_HANDLE hServiceStatus,
                                        LPSERVICE_STATUS lpServiceStatus) {
  standin::scm::ReadEnvironmentOnce();
  std::lock_guard<std::mutex> lock(statusMutex);
  if (lpServiceStatus == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  BOOL result = scriptedResult;
  DWORD error = scriptedResult ? ERROR_SUCCESS : scriptedError;
  DWORD refusal = standin::scm::StatusReportError(hServiceStatus, lpServiceStatus->dwCurrentState);
  if (refusal != ERROR_SUCCESS) {
    result = FALSE;
    error = refusal;
  }
  reports.push_back({hServiceStatus, *lpServiceStatus, result, error});
  standin::scm::Record(ReportLine(*lpServiceStatus, result, error));
  if (!result) {
    SetLastError(error);
    return FALSE;
  }
  standin::scm::StatusReported(hServiceStatus, *lpServiceStatus);
  return TRUE;
}

namespace standin::testing {

std::vector<ServiceStatusReport> ServiceStatusReports() {
  std::lock_guard<std::mutex> lock(statusMutex);
  return reports;
}

void ClearServiceStatusReports() {
  std::lock_guard<std::mutex> lock(statusMutex);
  reports.clear();
  scriptedResult = TRUE;
  scriptedError = ERROR_SUCCESS;
}

void SetServiceStatusResult(BOOL result, DWORD error) {
  std::lock_guard<std::mutex> lock(statusMutex);
  scriptedResult = result;
  scriptedError = error;
}

}  // namespace standin::testing
