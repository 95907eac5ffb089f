// RegisterEventSourceA, ReportEventA and DeregisterEventSource on the local
// machine's Application log. A source is a handle that names it until it is
// deregistered; a report through any other handle fails with
// ERROR_INVALID_HANDLE, as does a second deregistration. Every call is handed
// to the test support, which records it; a scripted failure answers before
// anything else is looked at. Reports never wait.
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "service_manager.h"
#include "support_hooks.h"

namespace {

struct EventSourceObject {
  std::string name;
};

struct Sources {
  std::mutex mutex;
  std::set<EventSourceObject*> open;
};

// Never destroyed: a service thread may report while the process ends.
Sources& TheSources() {
  static Sources* sources = new Sources;
  return *sources;
}

// The source's name, or nothing for a handle that is no open source.
std::optional<std::string> SourceName(HANDLE handle) {
  Sources& sources = TheSources();
  std::lock_guard<std::mutex> lock(sources.mutex);
  auto* object = static_cast<EventSourceObject*>(handle);
  if (sources.open.count(object) == 0) return std::nullopt;
  return object->name;
}

}  // namespace

namespace support = standin::support;

extern "C" HANDLE WINAPI RegisterEventSourceA(LPCSTR lpUNCServerName, LPCSTR lpSourceName) {
  standin::scm::ReadEnvironmentOnce();
  std::optional<std::string> server;
  if (lpUNCServerName != nullptr) server = lpUNCServerName;
  std::optional<std::string> name;
  if (lpSourceName != nullptr) name = lpSourceName;

  DWORD error = standin::scm::ScriptedFailure("RegisterEventSourceA");
  if (error == ERROR_SUCCESS && (name == std::nullopt || name->empty())) {
    error = ERROR_INVALID_PARAMETER;
  }
  if (error != ERROR_SUCCESS) {
    support::EventSourceRegistered(server, name, nullptr, error);
    SetLastError(error);
    return nullptr;
  }
  auto* object = new EventSourceObject{*name};
  {
    Sources& sources = TheSources();
    std::lock_guard<std::mutex> lock(sources.mutex);
    sources.open.insert(object);
  }
  support::EventSourceRegistered(server, name, object, ERROR_SUCCESS);
  return object;
}

extern "C" BOOL WINAPI ReportEventA(HANDLE hEventLog, WORD wType, WORD wCategory, DWORD dwEventID,
                                    PSID lpUserSid, WORD wNumStrings, DWORD dwDataSize,
                                    LPCSTR* lpStrings, LPVOID lpRawData) {
  (void)lpUserSid;
  standin::scm::ReadEnvironmentOnce();
  standin::eventlog::ReportedEvent event;
  event.handle = hEventLog;
  event.type = wType;
  event.category = wCategory;
  event.id = dwEventID;
  event.dataSize = dwDataSize;

  DWORD error = standin::scm::ScriptedFailure("ReportEventA");
  std::optional<std::string> source = SourceName(hEventLog);
  if (error == ERROR_SUCCESS && !source) error = ERROR_INVALID_HANDLE;
  if (error == ERROR_SUCCESS &&
      ((wNumStrings != 0 && lpStrings == nullptr) || (dwDataSize != 0 && lpRawData == nullptr))) {
    error = ERROR_INVALID_PARAMETER;
  }
  if (error != ERROR_SUCCESS) {
    support::EventReported(event, error);
    SetLastError(error);
    return FALSE;
  }
  event.source = *source;
  for (WORD i = 0; i < wNumStrings; ++i) {
    event.strings.push_back(lpStrings[i] != nullptr ? std::optional<std::string>(lpStrings[i])
                                                    : std::nullopt);
  }
  support::EventReported(event, ERROR_SUCCESS);
  return TRUE;
}

extern "C" BOOL WINAPI DeregisterEventSource(HANDLE hEventLog) {
  standin::scm::ReadEnvironmentOnce();
  DWORD error = standin::scm::ScriptedFailure("DeregisterEventSource");
  // Freed once the call is recorded: the record names the handle, and a
  // pointer's value is not to be used after its object is deleted.
  std::unique_ptr<EventSourceObject> closed;
  if (error == ERROR_SUCCESS) {
    Sources& sources = TheSources();
    std::lock_guard<std::mutex> lock(sources.mutex);
    auto* object = static_cast<EventSourceObject*>(hEventLog);
    if (sources.open.erase(object) == 1) {
      closed.reset(object);
    } else {
      error = ERROR_INVALID_HANDLE;
    }
  }
  support::EventSourceDeregistered(hEventLog, error);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}
