// Installing, updating, stopping and removing the service's registration.
#include <string>

#include "log/LogHelpers.h"
#include "service/OrbentService.h"
#include "service/ScopedHandle.h"
#include "service/ServiceNames.h"
#include "service/ServiceSettings.h"
#include "service/StopWait.h"

namespace {

// No dependencies: an empty list, ended by two NUL bytes.
constexpr char kNoDependencies[2] = {'\0', '\0'};

// The account a service runs as when none is named; the control manager
// stores it under this name.
constexpr char kLocalSystem[] = "LocalSystem";

const char* OrNull(const char* text) { return text != nullptr ? text : "null"; }

// One ERROR line: the sentence, the failed function, and the system's text
// for the last error.
void Error(Logger& log, const char* sentence, const char* failedCall) {
  ErrorLine(log, sentence, failedCall, GetLastError());
}

// INFO "Service \"D\" (N)" + outcome.
void ServiceInfo(Logger& log, const OrbentService& record, const char* outcome) {
  AppendServiceNames(log.BeginLine(LOG_INFO), "Service ", record).Append(outcome).EndLine(LOG_INFO);
}

// The registration trace line with the account the call is given; the
// password is never written.
void RegistrationTrace(Logger& log, const OrbentService& record, const char* action,
                       const std::string& modulePath, const char* account, const char* call) {
  log.BeginLine(LOG_DEBUG)
      .Append(action)
      .Append(": Service Name = ")
      .Append(OrNull(record.GetServiceName()))
      .Append(", Display Name = ")
      .Append(OrNull(record.GetDisplayName()))
      .Append(", Start Type = ")
      .AppendUnsigned(record.GetStartType())
      .Append(", Module Path = ")
      .Append(modulePath.c_str())
      .Append(", Logon Account Name = ")
      .Append(OrNull(account))
      .Append(", Password = [Hiden] by calling ")
      .Append(call)
      .Append("()...")
      .EndLine(LOG_DEBUG);
}

// INFO "Stopping service N...": once after the stop control, once after
// each query that finds the service still stopping.
void StoppingLine(Logger& log, const char* name) {
  log.BeginLine(LOG_INFO).Append("Stopping service ").Append(name).Append("...").EndLine(LOG_INFO);
}

SC_HANDLE OpenManager(Logger& log) {
  Debug(log, "Trying to open Service Control Manager by calling OpenSCManager()...");
  SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  if (manager == nullptr) Error(log, "Failed to open SCM. ", "OpenSCManager() failed: ");
  return manager;
}

SC_HANDLE OpenTheService(Logger& log, SC_HANDLE manager, const char* name) {
  log.BeginLine(LOG_DEBUG)
      .Append("Trying to open service ")
      .Append(name)
      .Append(" by calling OpenService()...")
      .EndLine(LOG_DEBUG);
  SC_HANDLE service = OpenServiceA(manager, name, SERVICE_ALL_ACCESS);
  if (service == nullptr) Error(log, "Failed to open service. ", "OpenService() failed: ");
  return service;
}

}  // namespace

int OrbentService::InstallService() {
  Logger& log = *GetLogger();
  Debug(log, "Entering OrbentService::InstallService()...");
  Debug(log,
        "Trying to get the filename of the service executable (this program) by calling "
        "GetModuleFileName()...");
  // The whole path, however long, as start-up read it: a cut path would
  // register the wrong image.
  const std::string& modulePath = itsInstallationBase.executablePath;
  if (modulePath.empty()) {
    ErrorLine(log, "Failed to get the filename of this service executable. ",
              "GetModuleFileName() failed: ", itsInstallationBase.executablePathError);
    return 0;
  }
  log.BeginLine(LOG_DEBUG)
      .Append("The path of the service executable is ")
      .Append(modulePath.c_str())
      .EndLine(LOG_DEBUG);
  // Quoted, so the control manager takes the whole path even with blanks.
  std::string imagePath = "\"" + modulePath + "\"";

  ServiceHandle manager(OpenManager(log));
  if (!manager) return 0;

  RegistrationTrace(log, *this, "Trying to create service", modulePath, itsAccountName,
                    "CreateService");
  ServiceHandle service(CreateServiceA(manager.get(), itsServiceName, itsDisplayName,
                                       SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS, itsStartType,
                                       SERVICE_ERROR_NORMAL, imagePath.c_str(), nullptr, nullptr,
                                       kNoDependencies, itsAccountName, itsPassword));
  if (service) {
    ServiceInfo(log, *this, ") is successfully created.");
    ApplyServiceSettings(log, service.get(), *this);
    RegisterServiceEventSource(log, *this, modulePath);
    Debug(log, "Exiting OrbentService::InstallService()...");
    return 1;
  }
  if (GetLastError() != ERROR_SERVICE_EXISTS) {
    Error(log, "Failed to create service. ", "CreateService() failed: ");
    return 0;
  }

  ServiceInfo(log, *this, ") already exists.");
  ServiceHandle existing(OpenTheService(log, manager.get(), itsServiceName));
  if (!existing) return 0;
  // ChangeServiceConfig leaves a value given as null unchanged, where
  // CreateService takes null for the local system account and no password:
  // the update names both, so it leaves what a first install would.
  const char* account = itsAccountName != nullptr ? itsAccountName : kLocalSystem;
  const char* password = itsPassword != nullptr ? itsPassword : "";
  RegistrationTrace(log, *this, "Trying to update service", modulePath, account,
                    "ChangeServiceConfig");
  if (!ChangeServiceConfigA(existing.get(), SERVICE_WIN32_OWN_PROCESS, itsStartType,
                            SERVICE_ERROR_NORMAL, imagePath.c_str(), nullptr, nullptr,
                            kNoDependencies, account, password, itsDisplayName)) {
    Error(log, "Failed to update service configuration. ", "ChangeServiceConfig() failed: ");
    return 0;
  }
  ServiceInfo(log, *this, ") is successfully updated.");
  ApplyServiceSettings(log, existing.get(), *this);
  RegisterServiceEventSource(log, *this, modulePath);
  Debug(log, "Exiting OrbentService::InstallService()...");
  return 1;
}

// The log names this operation StopService, as it always has.
int OrbentService::StopInstalledService() {
  Logger& log = *GetLogger();
  Debug(log, "Entering OrbentService::StopService()...");
  ServiceHandle manager(OpenManager(log));
  if (!manager) return 0;
  ServiceHandle service(OpenTheService(log, manager.get(), itsServiceName));
  if (!service) return 0;

  log.BeginLine(LOG_DEBUG)
      .Append("Trying to stop service ")
      .Append(itsServiceName)
      .Append(" by calling ControlService()...")
      .EndLine(LOG_DEBUG);
  SERVICE_STATUS status{};
  if (!ControlService(service.get(), SERVICE_CONTROL_STOP, &status)) {
    if (GetLastError() == ERROR_SERVICE_NOT_ACTIVE) {
      ServiceInfo(log, *this, ") is not started.");
      Debug(log, "Exiting OrbentService::StopService()...");
      return 1;
    }
    SystemErrorText errorText(GetLastError());
    AppendServiceNames(log.BeginLine(LOG_ERROR), "Failed to stop service ", *this)
        .Append("). ")
        .Append("ControlService() failed: ")
        .Append(errorText.c_str())
        .EndLine(LOG_ERROR);
    return 0;
  }

  StoppingLine(log, itsServiceName);
  StopWait wait(status);
  Sleep(500);
  wait.Waited(500);
  log.BeginLine(LOG_DEBUG)
      .Append("Try to query service status for ")
      .Append(itsServiceName)
      .Append(" by calling QueryServiceStatus()...")
      .EndLine(LOG_DEBUG);
  // The last state obtained decides: a failed query keeps the one before.
  DWORD state = status.dwCurrentState;
  bool gaveUp = false;
  SERVICE_STATUS queried{};
  while (QueryServiceStatus(service.get(), &queried)) {
    state = queried.dwCurrentState;
    if (state != SERVICE_STOP_PENDING) {
      log.BeginLine(LOG_DEBUG)
          .Append("The service status is ")
          .AppendUnsigned(state)
          .EndLine(LOG_DEBUG);
      break;
    }
    if (!wait.KeepWaiting(queried)) {
      gaveUp = true;
      break;
    }
    Debug(log, "The service status is still SERVICE_STOP_PENDING.");
    StoppingLine(log, itsServiceName);
    Sleep(StopWait::kPollMilliseconds);
    wait.Waited(StopWait::kPollMilliseconds);
  }

  if (state == SERVICE_STOPPED) {
    ServiceInfo(log, *this, ") is stopped.");
    Debug(log, "Exiting OrbentService::StopService()...");
    return 1;
  }
  Logger& line = AppendServiceNames(log.BeginLine(LOG_ERROR), "Failed to stop service ", *this)
                     .Append("). Service status is ")
                     .AppendUnsigned(state);
  if (gaveUp) {
    line.Append(" after waiting ")
        .AppendUnsigned(wait.WaitedWithoutProgress())
        .Append(" ms without progress (wait hint ")
        .AppendUnsigned(wait.WaitHint())
        .Append(" ms)");
  }
  line.Append(".").EndLine(LOG_ERROR);
  return 0;
}

int OrbentService::RemoveService() {
  Logger& log = *GetLogger();
  Debug(log, "Entering OrbentService::RemoveService()...");
  log.BeginLine(LOG_DEBUG)
      .Append("Trying to stop service ")
      .Append(itsServiceName)
      .Append(" by calling StopService()...")
      .EndLine(LOG_DEBUG);
  if (StopInstalledService() == 0) return 0;

  ServiceHandle manager(OpenManager(log));
  if (!manager) return 0;
  ServiceHandle service(OpenTheService(log, manager.get(), itsServiceName));
  if (!service) return 0;
  log.BeginLine(LOG_DEBUG)
      .Append("Trying to delete service ")
      .Append(itsServiceName)
      .Append(" by calling DeleteService()...")
      .EndLine(LOG_DEBUG);
  if (!DeleteService(service.get())) {
    SystemErrorText errorText(GetLastError());
    AppendServiceNames(log.BeginLine(LOG_ERROR), "Service ", *this)
        .Append(") failed to be removed. ")
        .Append("DeleteService() failed: ")
        .Append(errorText.c_str())
        .EndLine(LOG_ERROR);
    return 0;
  }
  ServiceInfo(log, *this, ") is removed.");
  RemoveServiceEventSource(log, *this);
  Debug(log, "Exiting OrbentService::RemoveService()...");
  return 1;
}
