#include "ServiceRuntime.h"

#include "OrbentService.h"

// PLACEHOLDER: the service runtime is not built yet. Until it is, running
// without arguments logs that and fails.
int RunDispatcher() {
  Logger* log = OrbentService::Instance()->GetLogger();
  if (log != nullptr) {
    log->BeginLine(LOG_ERROR)
        .Append("The service runtime is not available in this build.")
        .EndLine(LOG_ERROR);
  }
  return 0;
}
