// ControlService and QueryServiceStatus: scripted answers first, otherwise
// the database's state. There is no service process behind a registration,
// so a stop takes a started service to SERVICE_STOPPED at once.
#include "service_manager.h"

namespace {

using namespace standin::scm;
using Services = std::map<std::string, ServiceRegistration>;

// One bit covers both pause and continue; it is tested against the rights stored with the handle.
constexpr DWORD kPauseContinueAccess = 0x0040;
constexpr DWORD kUserDefinedControlAccess = 0x0100;

// The access right a control needs; 0 for a control no program may send.
DWORD AccessFor(DWORD control) {
  switch (control) {
    case SERVICE_CONTROL_STOP: return kServiceStop;
    case SERVICE_CONTROL_INTERROGATE: return kServiceInterrogate;
    case SERVICE_CONTROL_PAUSE:
    case SERVICE_CONTROL_CONTINUE: return kPauseContinueAccess;
    // Codes 128 to 255 are the user-defined range, both ends included: 128 needs
    // kUserDefinedControlAccess, while 127 and 256 give 0, which ControlService turns into
    // ERROR_INVALID_PARAMETER.
    default: return control >= 128 && control <= 255 ? kUserDefinedControlAccess : 0;
  }
}

// The caller's structure may hold anything, so it is cleared first; the exit codes, which are not
// set here, therefore read 0.
void Fill(SERVICE_STATUS& status, DWORD type, const ScriptedStatus& reported) {
  status = SERVICE_STATUS{};
  status.dwServiceType = type;
  status.dwCurrentState = reported.state;
  // A stopped or starting service accepts no control; in other states, paused included, stop is
  // the one control reported as accepted.
  status.dwControlsAccepted =
      reported.state == SERVICE_STOPPED || reported.state == SERVICE_START_PENDING
          ? 0
          : SERVICE_ACCEPT_STOP;
  status.dwCheckPoint = reported.checkPoint;
  status.dwWaitHint = reported.waitHint;
}

void Fill(SERVICE_STATUS& status, DWORD type, DWORD state) {
  Fill(status, type, ScriptedStatus{state});
}

// SetLastError comes last, so nothing done while logging can replace the code the caller reads.
BOOL Fail(ServiceManagerCall& call, DWORD error, std::initializer_list<const char*> fields) {
  call.succeeded = false;
  call.error = error;
  LogCall(call, fields);
  SetLastError(error);
  return FALSE;
}

BOOL Succeed(ServiceManagerCall& call, const SERVICE_STATUS& status,
             std::initializer_list<const char*> fields) {
  call.succeeded = true;
  call.reportedState = status.dwCurrentState;
  LogCall(call, fields);
  return TRUE;
}

}  // namespace

extern "C" BOOL WINAPI ControlService(SC_HANDLE hService, DWORD dwControl,
                                      LPSERVICE_STATUS lpServiceStatus) {
  ReadEnvironmentOnce();
  ServiceManagerCall call;
  call.function = "ControlService";
  call.handle = hService;
  call.control = dwControl;
  const auto fields = {"service", "control"};

  // A scripted failure goes before the argument checks, so it is returned even for a null status
  // pointer or a closed handle.
  DWORD error = ScriptedFailure(call.function);
  if (error != ERROR_SUCCESS) return Fail(call, error, fields);
  if (lpServiceStatus == nullptr) return Fail(call, ERROR_INVALID_PARAMETER, fields);
  // The entry is a copy, so it stays usable below even if another thread closes the handle
  // meanwhile.
  std::optional<HandleEntry> service = FindHandle(hService, HandleKind::kService);
  if (!service) return Fail(call, ERROR_INVALID_HANDLE, fields);
  DWORD access = AccessFor(dwControl);
  if (access == 0) return Fail(call, ERROR_INVALID_PARAMETER, fields);
  if ((service->access & access) == 0) return Fail(call, ERROR_ACCESS_DENIED, fields);
  // A scripted report bypasses the database: the stored state stays as it was, and the type is
  // fixed because no registration is read.
  if (std::optional<ScriptedStatus> reported = ScriptedControlReport()) {
    Fill(*lpServiceStatus, SERVICE_WIN32_OWN_PROCESS, *reported);
    return Succeed(call, *lpServiceStatus, fields);
  }

  DWORD outcome = ERROR_SUCCESS;
  // The result of the lambda says whether the contents changed and must be written back; errors
  // leave it through outcome instead.
  DWORD storeError = WithDatabase([&](Services& services) {
    auto found = services.find(NameKey(service->serviceName));
    if (found == services.end()) {
      // The handle can outlive its registration, so a missing name means the service was deleted
      // after the handle was opened.
      outcome = ERROR_SERVICE_MARKED_FOR_DELETE;
      return false;
    }
    ServiceRegistration& r = found->second;
    // Tested before the control is looked at, so even an interrogate fails on a stopped service.
    if (r.currentState == SERVICE_STOPPED) {
      outcome = ERROR_SERVICE_NOT_ACTIVE;
      return false;
    }
    if (dwControl == SERVICE_CONTROL_INTERROGATE) {
      Fill(*lpServiceStatus, r.serviceType, r.currentState);
      return false;
    }
    // Pause, continue and user-defined controls can pass the access check but end here, with the
    // state unchanged.
    if (dwControl != SERVICE_CONTROL_STOP) {
      outcome = ERROR_INVALID_SERVICE_CONTROL;
      return false;
    }
    // The caller is told SERVICE_STOP_PENDING while SERVICE_STOPPED is stored, so the next
    // unscripted query already finds the service stopped.
    Fill(*lpServiceStatus, r.serviceType, SERVICE_STOP_PENDING);
    r.currentState = SERVICE_STOPPED;
    return true;
  });
  // Writing back can fail after the lambda succeeded, so a store error overrides its outcome.
  if (storeError != ERROR_SUCCESS) outcome = storeError;
  if (outcome != ERROR_SUCCESS) return Fail(call, outcome, fields);
  return Succeed(call, *lpServiceStatus, fields);
}

extern "C" BOOL WINAPI QueryServiceStatus(SC_HANDLE hService, LPSERVICE_STATUS lpServiceStatus) {
  ReadEnvironmentOnce();
  ServiceManagerCall call;
  call.function = "QueryServiceStatus";
  call.handle = hService;
  const auto fields = {"service"};

  DWORD error = ScriptedFailure(call.function);
  if (error != ERROR_SUCCESS) return Fail(call, error, fields);
  if (lpServiceStatus == nullptr) return Fail(call, ERROR_INVALID_PARAMETER, fields);
  std::optional<HandleEntry> service = FindHandle(hService, HandleKind::kService);
  if (!service) return Fail(call, ERROR_INVALID_HANDLE, fields);
  if ((service->access & kServiceQueryStatus) == 0) {
    return Fail(call, ERROR_ACCESS_DENIED, fields);
  }
  // Asked for only after the argument, handle and access checks, so a call that fails those does
  // not get as far as the scripted queries.
  QueryAnswer answer = NextScriptedQuery();
  if (answer.scripted) {
    if (answer.error != ERROR_SUCCESS) return Fail(call, answer.error, fields);
    Fill(*lpServiceStatus, SERVICE_WIN32_OWN_PROCESS, answer.status);
    return Succeed(call, *lpServiceStatus, fields);
  }

  DWORD outcome = ERROR_SUCCESS;
  DWORD storeError = WithDatabase([&](Services& services) {
    auto found = services.find(NameKey(service->serviceName));
    if (found == services.end()) {
      outcome = ERROR_SERVICE_MARKED_FOR_DELETE;
    } else {
      Fill(*lpServiceStatus, found->second.serviceType, found->second.currentState);
    }
    // A query changes nothing, so a database file is not rewritten.
    return false;
  });
  if (storeError != ERROR_SUCCESS) outcome = storeError;
  if (outcome != ERROR_SUCCESS) return Fail(call, outcome, fields);
  return Succeed(call, *lpServiceStatus, fields);
}
