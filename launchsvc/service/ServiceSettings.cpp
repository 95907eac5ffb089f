// The service's settings beyond its registration, and its event source.
#include "service/ServiceSettings.h"

#include "javahost/StopTimes.h"
#include "log/LogHelpers.h"
#include "service/ScopedHandle.h"
#include "service/ServiceNames.h"

namespace {

// After a failure the manager restarts the service after a minute, twice;
// after the third it does nothing. A day without failures resets the count.
constexpr DWORD kRestartDelayMs = 60000;
constexpr DWORD kFailureCountResetSeconds = 86400;

constexpr char kEventSourcesKey[] = "SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\";

// The types of event the service reports.
constexpr DWORD kEventTypesSupported =
    EVENTLOG_ERROR_TYPE | EVENTLOG_WARNING_TYPE | EVENTLOG_INFORMATION_TYPE;

// DEBUG "Trying to <theWhat> <theName> by calling <theCall>()...".
void Trying(Logger& log, const char* theWhat, const char* theName, const char* theCall) {
  log.BeginLine(LOG_DEBUG)
      .Append("Trying to ")
      .Append(theWhat)
      .Append(theName)
      .Append(" by calling ")
      .Append(theCall)
      .Append("()...")
      .EndLine(LOG_DEBUG);
}

// WARN "Failed to <theWhat> <theName>. <theCall>() failed: <text>".
void Warning(Logger& log, const char* theWhat, const char* theName, const char* theCall,
             DWORD theCode) {
  SystemErrorText text(theCode);
  log.BeginLine(LOG_WARN)
      .Append("Failed to ")
      .Append(theWhat)
      .Append(theName)
      .Append(". ")
      .Append(theCall)
      .Append("() failed: ")
      .Append(text.c_str())
      .EndLine(LOG_WARN);
}

// One ChangeServiceConfig2 call with its trace line, and its WARN line
// when the manager refuses it.
void Change(Logger& log, SC_HANDLE theService, const char* theName, DWORD theLevel, void* theInfo,
            const char* theWhat) {
  Trying(log, theWhat, theName, "ChangeServiceConfig2");
  if (!ChangeServiceConfig2A(theService, theLevel, theInfo)) {
    Warning(log, theWhat, theName, "ChangeServiceConfig2", GetLastError());
  }
}

std::string EventSourceKey(const OrbentService& theRecord) {
  return std::string(kEventSourcesKey) + theRecord.GetServiceName();
}

}  // namespace

void ApplyServiceSettings(Logger& theLog, SC_HANDLE theService, const OrbentService& theRecord) {
  const char* name = theRecord.GetServiceName();

  SERVICE_DESCRIPTIONA description{const_cast<char*>(kServiceDescription)};
  Change(theLog, theService, name, SERVICE_CONFIG_DESCRIPTION, &description,
         "set the description of service ");

  SERVICE_PRESHUTDOWN_INFO preShutdown{kPreShutdownTimeoutMs};
  Change(theLog, theService, name, SERVICE_CONFIG_PRESHUTDOWN_INFO, &preShutdown,
         "set the pre-shutdown time-out of service ");

  SC_ACTION actions[] = {{SC_ACTION_RESTART, kRestartDelayMs},
                         {SC_ACTION_RESTART, kRestartDelayMs},
                         {SC_ACTION_NONE, 0}};
  // Null reboot message and command: the manager leaves them as they are.
  SERVICE_FAILURE_ACTIONSA failureActions{kFailureCountResetSeconds, nullptr, nullptr,
                                          sizeof actions / sizeof actions[0], actions};
  Change(theLog, theService, name, SERVICE_CONFIG_FAILURE_ACTIONS, &failureActions,
         "set the failure actions of service ");

  // A failure the service reports (SERVICE_STOPPED with an exit code other
  // than 0) counts as one too, not only a crash; a stop the manager asked
  // for ends with 0 and so never restarts the service.
  SERVICE_FAILURE_ACTIONS_FLAG onNonCrashFailures{TRUE};
  Change(theLog, theService, name, SERVICE_CONFIG_FAILURE_ACTIONS_FLAG, &onNonCrashFailures,
         "apply the failure actions to reported failures of service ");
}

void RegisterServiceEventSource(Logger& theLog, const OrbentService& theRecord,
                                const std::string& theModulePath) {
  const char* name = theRecord.GetServiceName();
  const char* what = "register the event source ";
  std::string key = EventSourceKey(theRecord);
  Trying(theLog, what, name, "RegCreateKeyEx");
  RegistryKey source;
  LONG error = RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                               KEY_SET_VALUE, nullptr, source.Receive(), nullptr);
  if (error != ERROR_SUCCESS) {
    Warning(theLog, what, name, "RegCreateKeyEx", static_cast<DWORD>(error));
    return;
  }
  Trying(theLog, what, name, "RegSetValueEx");
  error = RegSetValueExA(source.get(), "EventMessageFile", 0, REG_EXPAND_SZ,
                         reinterpret_cast<const BYTE*>(theModulePath.c_str()),
                         static_cast<DWORD>(theModulePath.size() + 1));
  if (error == ERROR_SUCCESS) {
    DWORD types = kEventTypesSupported;
    error = RegSetValueExA(source.get(), "TypesSupported", 0, REG_DWORD,
                           reinterpret_cast<const BYTE*>(&types), sizeof types);
  }
  if (error != ERROR_SUCCESS) {
    Warning(theLog, what, name, "RegSetValueEx", static_cast<DWORD>(error));
  }
}

void RemoveServiceEventSource(Logger& theLog, const OrbentService& theRecord) {
  const char* name = theRecord.GetServiceName();
  const char* what = "remove the event source ";
  std::string key = EventSourceKey(theRecord);
  Trying(theLog, what, name, "RegDeleteKey");
  LONG error = RegDeleteKeyA(HKEY_LOCAL_MACHINE, key.c_str());
  if (error == ERROR_FILE_NOT_FOUND) {
    Debug(theLog, "The event source is not registered.");
  } else if (error != ERROR_SUCCESS) {
    Warning(theLog, what, name, "RegDeleteKey", static_cast<DWORD>(error));
  }
}
