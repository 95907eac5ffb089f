// Every SetServiceStatus report with its result, in memory and in the
// manager's record file, and the result tests script for the next ones.
#include <mutex>
#include <string>
#include <vector>

#include "service_manager.h"
#include "service_manager_support.h"
#include "standin_testing.h"
#include "support_hooks.h"

namespace {

// Answers each status report with the caller's refusal, if there is one, or else with the scripted
// result, then stores the report with that outcome and writes it as a line to the record. One
// mutex guards the stored reports and the scripted result, which stays in force until it is set
// again or cleared.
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

namespace standin::support {

DWORD ServiceStatusReported(SERVICE_STATUS_HANDLE handle, const SERVICE_STATUS& status,
                            DWORD refusal) {
  std::lock_guard<std::mutex> lock(statusMutex);
  BOOL result = scriptedResult;
  DWORD error = scriptedResult ? ERROR_SUCCESS : scriptedError;
  // A refusal wins even over a scripted success. Without one, a scripted FALSE with error 5
  // returns 5.
  if (refusal != ERROR_SUCCESS) {
    result = FALSE;
    error = refusal;
  }
  reports.push_back({handle, status, result, error});
  // Written while the mutex is held, so the report lines keep the order of the vector. Record
  // takes the call log's mutex inside this one, so code holding that mutex must not call in here.
  standin::scm::Record(ReportLine(status, result, error));
  return result ? ERROR_SUCCESS : error;
}

}  // namespace standin::support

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
