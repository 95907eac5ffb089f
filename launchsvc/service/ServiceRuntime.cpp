// The order of a service run's threads:
// - main's thread runs the dispatcher, and the control handler in it. The
//   dispatcher returns once SERVICE_STOPPED is reported; its return waits up
//   to 30 s for the service thread's closing lines before the record ends.
// - The service thread (ServiceMain) runs the Java host (JavaHost.h) and
//   makes the run's last report.
// - A stop control starts the host's stop deadline before anything else,
//   reports SERVICE_STOP_PENDING and leaves the class wait and cleanup() to
//   a stop thread (without one to spare, to itself); kControlProcessInfo
//   gets a thread too. Both hold an EventLease for their work.
// - Nothing is reported after SERVICE_STOPPED. A run that a stop came before
//   ends with exit code 0 whatever ended it; past the stop's deadline the
//   service ends the process itself, since a hanging cleanup() holds its
//   lease.
#include "service/ServiceRuntime.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>

#include "failures/FailureCauses.h"
#include "javahost/StopTimes.h"
#include "log/LogHelpers.h"
#include "service/FailureEvents.h"
#include "service/OrbentService.h"
#include "service/ProcessInfoLog.h"
#include "service/ServiceNames.h"
#include "service/ServiceOutput.h"

namespace {

// The end of the service thread, which the dispatcher's return waits for.
class ServiceThreadEnd {
 public:
  void Started() {
    std::lock_guard<std::mutex> lock(itsMutex);
    itsRunning = true;
  }
  void Finished() {
    std::lock_guard<std::mutex> lock(itsMutex);
    itsRunning = false;
    itsFinished.notify_all();
  }
  // Bounded, so that a hanging service thread does not keep the process.
  void WaitForFinish() {
    std::unique_lock<std::mutex> lock(itsMutex);
    itsFinished.wait_for(lock, std::chrono::seconds(30), [this] { return !itsRunning; });
  }

 private:
  std::mutex itsMutex;
  std::condition_variable itsFinished;
  bool itsRunning = false;
};

ServiceThreadEnd serviceThreadEnd;

// What a failed run's closing line says of its cause (failures/FailureCauses.h).
const char* FailureSummary(DWORD theCode) {
  for (const FailureCause& cause : kFailureCauses) {
    if (cause.code == theCode) return cause.sentence;
  }
  return "failed";
}

// The running service's own stop: the work of one SERVICE_CONTROL_STOP,
// on its stop thread.
void StopServiceFromWithin(OrbentService& theRecord) {
  Logger& log = *theRecord.GetLogger();
  // The stop may come as soon as RUNNING is reported, before the class
  // whose cleanup() asks the application to end has been found.
  theRecord.WaitForJavaClass(kStopWaitForClassMs);
  Debug(log, "Trying to stop Java service by calling OrbentService::StopJavaService()...");
  AppendServiceNames(log.BeginLine(LOG_INFO), "Stopping Service ", theRecord)
      .Append(")...")
      .EndLine(LOG_INFO);
  theRecord.StopJavaService();
  AppendServiceNames(log.BeginLine(LOG_INFO), "Service ", theRecord)
      .Append(") is stopped.")
      .EndLine(LOG_INFO);
}

DWORD WINAPI StopThreadMain(LPVOID) {
  // No record: the service has ended anyway.
  OrbentService::EventLease record;
  if (record) StopServiceFromWithin(*record);
  return 0;
}

// The work of one kControlProcessInfo, on a thread of its own.
DWORD WINAPI ProcessInfoThreadMain(LPVOID) {
  OrbentService::EventLease record;
  if (!record) return 0;
  record->WaitForJavaClass(kStopWaitForClassMs);
  LogProcessInfo(*record);
  return 0;
}

// The name of a control that stops the service, as the log shows it.
const char* StopControlName(DWORD theControlCode) {
  switch (theControlCode) {
    case SERVICE_CONTROL_STOP: return "SERVICE_CONTROL_STOP";
    case SERVICE_CONTROL_SHUTDOWN: return "SERVICE_CONTROL_SHUTDOWN";
    case SERVICE_CONTROL_PRESHUTDOWN: return "SERVICE_CONTROL_PRESHUTDOWN";
    default: return nullptr;
  }
}

// SERVICE_CONTROL_STOP, and the shutdown controls, which end the service
// the same way.
void BeginStop(OrbentService& theRecord, DWORD theControlCode, const char* theControlName) {
  // The stop deadline runs from here, before any line of the stop.
  theRecord.GetJavaHost().AskStop();
  theRecord.NoteStopAsked();
  Logger& log = *theRecord.GetLogger();
  // A stop the system's shutdown asked for says so where a run's log is read.
  if (theControlCode != SERVICE_CONTROL_STOP) {
    log.BeginLine(LOG_INFO)
        .Append("The system is shutting down (")
        .Append(theControlName)
        .Append("): the service stops.")
        .EndLine(LOG_INFO);
  }
  log.BeginLine(LOG_DEBUG)
      .Append("Control code is ")
      .Append(theControlName)
      .Append(". ")
      .Append("Trying to set the sevice status to SERVICE_STOP_PENDING...")
      .EndLine(LOG_DEBUG);
  theRecord.ReportServiceStatus(SERVICE_STOP_PENDING, 0, kStopWaitHintMs);
  Debug(log, "Trying to start the stop of the Java service by calling CreateThread()...");
  DWORD threadId = 0;
  HANDLE stopThread = CreateThread(nullptr, 0, StopThreadMain, nullptr, 0, &threadId);
  if (stopThread != nullptr) {
    CloseHandle(stopThread);
  } else {
    // No thread to spare: the stop runs here, as it must run somewhere.
    StopServiceFromWithin(theRecord);
  }
}

// kControlProcessInfo: the application's process information goes to the
// log from a thread of its own, so the dispatcher is never kept waiting.
void BeginProcessInfo(OrbentService& theRecord) {
  Logger& log = *theRecord.GetLogger();
  if (theRecord.GetCurrentState() != SERVICE_RUNNING) {
    Debug(log,
          "Control code is the request for process information. "
          "The service is not running; nothing is asked of it.");
    return;
  }
  Debug(log,
        "Control code is the request for process information. "
        "Trying to start its thread by calling CreateThread()...");
  DWORD threadId = 0;
  HANDLE thread = CreateThread(nullptr, 0, ProcessInfoThreadMain, nullptr, 0, &threadId);
  if (thread == nullptr) {
    ErrorLine(log, "Failed to write the process information. ",
              "CreateThread() failed: ", GetLastError());
    return;
  }
  CloseHandle(thread);
}

}  // namespace

int RunDispatcher() {
  OrbentService* record = OrbentService::Instance();
  Logger& log = *record->GetLogger();
  SERVICE_TABLE_ENTRYA table[2] = {{const_cast<LPSTR>(record->GetServiceName()), ServiceMain},
                                   {nullptr, nullptr}};

  AppendServiceNames(log.BeginLine(LOG_INFO), "Starting Service ", *record)
      .Append(")...")
      .EndLine(LOG_INFO);
  if (StartServiceCtrlDispatcherA(table) != 0) {
    serviceThreadEnd.WaitForFinish();
    return 1;
  }
  ErrorLine(log, "Failed to run service. ",
            "StartServiceCtrlDispatcher() failed: ", GetLastError());
  return 0;
}

void WINAPI ServiceMain(DWORD theArgc, LPSTR* theArgv) {
  serviceThreadEnd.Started();
  OrbentService* record = OrbentService::Instance();
  int level = LOG_INFO;
  for (DWORD i = 1; i < theArgc; ++i) {
    if (theArgv[i] != nullptr && std::strcmp(theArgv[i], "-debug") == 0) {
      level = LOG_DEBUG;
      break;
    }
  }
  record->GetLogger()->SetLevel(level);
  // Before anything loads the JVM library, whose runtime takes the
  // standard handles as it finds them.
  KeepServiceOutput(*record);
  record->RunService(theArgc, theArgv);
  serviceThreadEnd.Finished();
}

int OrbentService::RunService(DWORD theArgc, LPSTR* theArgv) {
  Logger& log = *GetLogger();
  Debug(log, "Entering OrbentService::RunService()...");
  log.BeginLine(LOG_DEBUG)
      .Append("Registering service control handler for service ")
      .Append(itsServiceName)
      .Append(" by calling RegisterServiceCtrlHandler()...")
      .EndLine(LOG_DEBUG);
  // The extended handler: only it is sent SERVICE_CONTROL_PRESHUTDOWN.
  SERVICE_STATUS_HANDLE statusHandle =
      RegisterServiceCtrlHandlerExA(itsServiceName, ServiceControlHandler, nullptr);
  // The handler may already be reporting from the dispatcher's thread,
  // which reads the handle under the status lock.
  SetStatusHandle(statusHandle);
  if (statusHandle == nullptr) {
    SystemErrorText error(GetLastError());
    const std::string line = std::string("Failed to register service control handler. ") +
                             "RegisterServiceCtrlHandler() failed: " + error.c_str();
    ErrorLine(log, line.c_str());
    ReportControlHandlerFailureEvent(*this, line);
    return 0;
  }
  log.BeginLine(LOG_DEBUG)
      .Append("Setting service status to SERVICE_START_PENDING for service ")
      .Append(itsServiceName)
      .Append("...")
      .EndLine(LOG_DEBUG);
  if (ReportServiceStatus(SERVICE_START_PENDING, 0, 3000) == 0) {
    DWORD error = GetLastError();
    log.BeginLine(LOG_ERROR)
        .Append("Failed to set services status to SERVICE_START_PENDING for service ")
        .Append(itsServiceName)
        .EndLine(LOG_ERROR);
    // The handle exists: without a final SERVICE_STOPPED the dispatcher
    // would wait for this service for ever. The report's own error is the
    // exit code the control manager shows.
    log.BeginLine(LOG_DEBUG)
        .Append("Trying to set service status to SERVICE_STOPPED for service ")
        .Append(itsServiceName)
        .Append("...")
        .EndLine(LOG_DEBUG);
    ReportServiceStatus(SERVICE_STOPPED, error, 0);
    return 0;
  }
  Debug(log, "Trying to start the service by calling StartService()...");
  log.BeginLine(LOG_DEBUG).Append("  theArgc = ").AppendUnsigned(theArgc).EndLine(LOG_DEBUG);
  for (DWORD i = 0; i < theArgc; ++i) {
    log.BeginLine(LOG_DEBUG)
        .Append("  theArgv[")
        .AppendUnsigned(i)
        .Append("] = ")
        .Append(theArgv[i])
        .EndLine(LOG_DEBUG);
  }
  StartService(theArgc, theArgv);
  Debug(log, "Exiting OrbentService::RunService()...");
  return 1;
}

int OrbentService::StartService(DWORD theArgc, LPSTR* theArgv) {
  Logger& log = *GetLogger();
  Debug(log, "Entering OrbentService::StartService()...");
  int result = StartJavaService(static_cast<int>(theArgc), theArgv);
  if (result == 0) {
    // StartJavaService reported no SERVICE_STOPPED. A service-specific exit
    // code tells the control manager what failed, so its failure handling
    // and recovery actions apply.
    DWORD failure = itsFailureCode.load();
    if (failure == kExitNone) failure = kExitJvmNotCreated;
    // A run that a stop of the control manager's came before ends as that
    // stop asked, whatever ended it: a non-zero exit code would set off the
    // failure actions, which start the service again. The cause is logged
    // and reported all the same.
    const bool stopAsked = itsStopAsked.load();
    AppendServiceNames(log.BeginLine(LOG_ERROR), "Service ", *this)
        .Append(") ")
        .Append(FailureSummary(failure));
    if (stopAsked) {
      log.Append(" and is stopped with exit code 0, since its stop was asked for.");
    } else {
      log.Append(" and is stopped with service-specific exit code ")
          .AppendUnsigned(failure)
          .Append(".");
    }
    log.EndLine(LOG_ERROR);
    // Before the report: once stopped, the process may end at any time.
    ReportFailureEvent(*this, failure, itsFailureText);
    if (stopAsked) {
      ReportServiceStatus(SERVICE_STOPPED, NO_ERROR, 0);
    } else {
      ReportServiceStatus(SERVICE_STOPPED, ERROR_SERVICE_SPECIFIC_ERROR, 0, failure);
    }
    if (failure == kExitStopDeadlinePassed) {
      // The application still runs.
      ExitProcess(1);
    }
  }
  Debug(log, "Exiting OrbentService::StartService()...");
  return result;
}

DWORD WINAPI ServiceControlHandler(DWORD theControlCode, DWORD, LPVOID, LPVOID) {
  // A control after the end finds no record, and builds none.
  OrbentService::EventLease lease;
  if (!lease) return NO_ERROR;
  OrbentService* record = &*lease;
  Logger& log = *record->GetLogger();
  Debug(log, "Entering OrbentService::ServiceControlHandler()...");
  log.BeginLine(LOG_DEBUG)
      .Append("  theControlCode = ")
      .AppendUnsigned(theControlCode)
      .EndLine(LOG_DEBUG);
  if (record->GetCurrentState() == SERVICE_STOPPED) {
    Debug(log, "The service is stopped: the control changes nothing.");
  } else if (const char* stopName = StopControlName(theControlCode)) {
    BeginStop(*record, theControlCode, stopName);
  } else if (theControlCode == kControlProcessInfo) {
    BeginProcessInfo(*record);
  } else if (theControlCode == SERVICE_CONTROL_INTERROGATE) {
    DWORD state = record->GetCurrentState();
    log.BeginLine(LOG_DEBUG)
        .Append("Control code is SERVIVCE_CONTROL_INTERROGATE. ")
        .Append("Trying to set the service status to the current status ")
        .AppendUnsigned(state)
        .Append("...")
        .EndLine(LOG_DEBUG);
    record->ReportServiceStatus(state, 0, 0);
  }
  Debug(log, "Exiting OrbentService::ServiceControlHandler()...");
  // Every control counts as handled, those it ignores too: the control
  // manager's answer to their sender stays a success.
  return NO_ERROR;
}
