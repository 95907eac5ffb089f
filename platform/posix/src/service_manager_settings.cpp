// ChangeServiceConfig2A over the service database: the description, the
// failure actions and their flag, and the pre-shutdown time-out, stored
// with the registration. The call is logged with the structure's fields.
#include <string>

#include "service_manager.h"

namespace {

using namespace standin::scm;

// Applies one optional setting to a service, chosen by an information level that also decides
// which structure the untyped pointer is read as. The structure is first turned into text for the
// log; after the scripted failure, handle, access and level checks it is copied into the
// registration inside a WithDatabase callback. InfoText, Store and KnownLevel each list the
// levels, so a new level has to be added to all three.
std::optional<std::string> Text(LPCSTR text) {
  return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
}

// The structure's fields as the record writes them.
std::string InfoText(DWORD level, LPVOID info) {
  switch (level) {
    case SERVICE_CONFIG_DESCRIPTION:
      return "description=" +
             RecordText(Text(static_cast<SERVICE_DESCRIPTIONA*>(info)->lpDescription));
    case SERVICE_CONFIG_PRESHUTDOWN_INFO:
      return "timeout=" +
             std::to_string(static_cast<SERVICE_PRESHUTDOWN_INFO*>(info)->dwPreshutdownTimeout);
    case SERVICE_CONFIG_FAILURE_ACTIONS: {
      auto* actions = static_cast<SERVICE_FAILURE_ACTIONSA*>(info);
      std::string text = "reset=" + std::to_string(actions->dwResetPeriod) +
                         " reboot=" + RecordText(Text(actions->lpRebootMsg)) +
                         " command=" + RecordText(Text(actions->lpCommand)) + " actions=";
      // A null array yields an empty list whatever cActions says. Two entries, type 1 with delay
      // 60000 and type 0 with delay 0, are written as "actions=1:60000,0:0".
      for (DWORD i = 0; actions->lpsaActions != nullptr && i < actions->cActions; ++i) {
        text += (i == 0 ? "" : ",") + std::to_string(actions->lpsaActions[i].Type) + ":" +
                std::to_string(actions->lpsaActions[i].Delay);
      }
      return text;
    }
    case SERVICE_CONFIG_FAILURE_ACTIONS_FLAG:
      return "flag=" + std::to_string(static_cast<SERVICE_FAILURE_ACTIONS_FLAG*>(info)
                                          ->fFailureActionsOnNonCrashFailures);
    // Reached for unknown levels, since the text is made before the level is checked; the pointer
    // is then not read.
    default: return "";
  }
}

// One restart entry anywhere in the array is enough; a null array has none.
bool Restarts(const SERVICE_FAILURE_ACTIONSA& actions) {
  for (DWORD i = 0; actions.lpsaActions != nullptr && i < actions.cActions; ++i) {
    if (actions.lpsaActions[i].Type == SC_ACTION_RESTART) return true;
  }
  return false;
}

// Stores the level's structure in the registration.
void Store(ServiceRegistration& r, DWORD level, LPVOID info) {
  switch (level) {
    case SERVICE_CONFIG_DESCRIPTION: {
      LPCSTR text = static_cast<SERVICE_DESCRIPTIONA*>(info)->lpDescription;
      if (text == nullptr) return;  // unchanged
      // An empty text removes the description, leaving the same state as a new registration.
      r.description = *text != '\0' ? std::optional<std::string>(text) : std::nullopt;
      return;
    }
    case SERVICE_CONFIG_PRESHUTDOWN_INFO:
      r.preShutdownTimeoutMs = static_cast<SERVICE_PRESHUTDOWN_INFO*>(info)->dwPreshutdownTimeout;
      return;
    case SERVICE_CONFIG_FAILURE_ACTIONS: {
      auto* actions = static_cast<SERVICE_FAILURE_ACTIONSA*>(info);
      // Without actions the manager keeps those it had, reset period included.
      if (actions->lpsaActions == nullptr) return;
      r.failureResetPeriodSeconds = actions->dwResetPeriod;
      // The new list replaces the old one. A non-null array with cActions 0 therefore removes the
      // actions, while still setting the reset period.
      r.failureActions.clear();
      for (DWORD i = 0; i < actions->cActions; ++i) {
        r.failureActions.push_back(
            {static_cast<DWORD>(actions->lpsaActions[i].Type), actions->lpsaActions[i].Delay});
      }
      return;
    }
    case SERVICE_CONFIG_FAILURE_ACTIONS_FLAG:
      // Any non-zero BOOL counts as true.
      r.failureActionsOnNonCrashFailures =
          static_cast<SERVICE_FAILURE_ACTIONS_FLAG*>(info)->fFailureActionsOnNonCrashFailures !=
          FALSE;
      return;
    default: return;
  }
}

// A level accepted here but absent from Store would report success without storing anything.
bool KnownLevel(DWORD level) {
  return level == SERVICE_CONFIG_DESCRIPTION || level == SERVICE_CONFIG_PRESHUTDOWN_INFO ||
         level == SERVICE_CONFIG_FAILURE_ACTIONS || level == SERVICE_CONFIG_FAILURE_ACTIONS_FLAG;
}

}  // namespace

extern "C" BOOL WINAPI ChangeServiceConfig2A(SC_HANDLE hService, DWORD dwInfoLevel, LPVOID lpInfo) {
  ReadEnvironmentOnce();
  ServiceManagerCall call;
  call.function = "ChangeServiceConfig2A";
  call.handle = hService;
  call.infoLevel = dwInfoLevel;
  // A null pointer leaves the info unset, so the log can tell it from a structure of an unknown
  // level, whose text is empty.
  if (lpInfo != nullptr) call.info = InfoText(dwInfoLevel, lpInfo);
  const auto fields = {"service", "level", "info"};
  // Logs first and sets the last error afterwards, so logging cannot overwrite the code the caller
  // reads.
  auto fail = [&](DWORD error) {
    call.succeeded = false;
    call.error = error;
    LogCall(call, fields);
    SetLastError(error);
    return FALSE;
  };

  DWORD error = ScriptedFailure(call.function);
  if (error != ERROR_SUCCESS) return fail(error);
  std::optional<HandleEntry> service = FindHandle(hService, HandleKind::kService);
  if (!service) return fail(ERROR_INVALID_HANDLE);
  if ((service->access & kServiceChangeConfig) == 0) {
    return fail(ERROR_ACCESS_DENIED);
  }
  if (!KnownLevel(dwInfoLevel)) return fail(ERROR_INVALID_LEVEL);
  // Restart actions need the start right on top of the change right: a handle with access 0x0002
  // may set other actions, but needs 0x0012 for a list with a restart in it.
  if (dwInfoLevel == SERVICE_CONFIG_FAILURE_ACTIONS && lpInfo != nullptr &&
      Restarts(*static_cast<SERVICE_FAILURE_ACTIONSA*>(lpInfo)) &&
      (service->access & kServiceStart) == 0) {
    return fail(ERROR_ACCESS_DENIED);
  }

  DWORD outcome = ERROR_SUCCESS;
  DWORD storeError = WithDatabase([&](Services& services) {
    auto found = services.find(NameKey(service->serviceName));
    // The lookup precedes the null test, so a deleted service is reported even when there is
    // nothing to store.
    if (found == services.end()) {
      outcome = ERROR_SERVICE_MARKED_FOR_DELETE;
      return false;
    }
    if (lpInfo == nullptr) return false;  // nothing changes
    Store(found->second, dwInfoLevel, lpInfo);
    return true;
  });
  // A database error replaces the callback's verdict, so a setting that could not be stored is not
  // reported as a success.
  if (storeError != ERROR_SUCCESS) outcome = storeError;
  if (outcome != ERROR_SUCCESS) return fail(outcome);

  call.succeeded = true;
  LogCall(call, fields);
  return TRUE;
}
