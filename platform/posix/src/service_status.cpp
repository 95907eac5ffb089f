// SetServiceStatus: records every report; its result is scripted by tests.
#include <mutex>
#include <vector>

#include "standin_state.h"

namespace {

std::mutex statusMutex;
std::vector<standin::testing::ServiceStatusReport> reports;
BOOL scriptedResult = TRUE;
DWORD scriptedError = ERROR_SUCCESS;

}  // namespace

extern "C" BOOL WINAPI SetServiceStatus(SERVICE_STATUS_HANDLE hServiceStatus,
                                        LPSERVICE_STATUS lpServiceStatus) {
  std::lock_guard<std::mutex> lock(statusMutex);
  if (lpServiceStatus == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  reports.push_back({hServiceStatus, *lpServiceStatus});
  if (!scriptedResult) SetLastError(scriptedError);
  return scriptedResult;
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
