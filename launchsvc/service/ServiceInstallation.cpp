#include "OrbentService.h"

namespace {

void LogUnavailable(const char* what) {
  Logger* log = OrbentService::Instance()->GetLogger();
  if (log == nullptr) return;
  log->BeginLine(LOG_ERROR)
      .Append(what)
      .Append(" is not available in this build.")
      .EndLine(LOG_ERROR);
}

}  // namespace

// PLACEHOLDER: installation is not built yet; it logs that and fails.
int OrbentService::InstallService() {
  LogUnavailable("Service installation");
  return 0;
}

// PLACEHOLDER: stopping through the control manager is not built yet.
int OrbentService::StopService() {
  LogUnavailable("Stopping the service");
  return 0;
}

// PLACEHOLDER: removal is not built yet; it logs that and fails.
int OrbentService::RemoveService() {
  LogUnavailable("Service removal");
  return 0;
}
