// Where the emulation hands over to the test support (testing/src): what it
// tells that side of the calls it takes, and the answers tests put in
// place of the system's. Internal to the library.
#ifndef LAUNCHSVC_STANDIN_SUPPORT_HOOKS_H
#define LAUNCHSVC_STANDIN_SUPPORT_HOOKS_H

#include <windows.h>

#include <optional>
#include <string>

#include "event_log_testing.h"
#include "standin_windows_testing.h"

namespace standin::support {

// Sleep was called with this time; returns the time the sleep is to last
// (tests may shorten it).
DWORD SleepCalled(DWORD milliseconds);

// GetModuleFileNameA/W for the running executable: a path tests put in
// place of its own, or an error the call is to fail with.
struct ModulePathAnswer {
  std::optional<std::string> path;
  DWORD error = ERROR_SUCCESS;
};
ModulePathAnswer ScriptedModulePath();

// SHGetKnownFolderPath(FOLDERID_LocalAppDataLow): a root tests put in
// place of the default, or a result the call is to fail with.
struct KnownFolderAnswer {
  std::optional<std::string> root;
  HRESULT failure = S_OK;
};
KnownFolderAnswer ScriptedLocalAppDataLow();

// SetServiceStatus took a report (refusal: the error the emulation refuses
// it with, or ERROR_SUCCESS). Returns the error the call fails with, or
// ERROR_SUCCESS when the report stands.
DWORD ServiceStatusReported(SERVICE_STATUS_HANDLE handle, const SERVICE_STATUS& status,
                            DWORD refusal);

// SetWindowLongPtrA/W is about to change the window's procedure (with no
// lock held): tests may run something in between.
void ProcedureChangeComing(HWND window);

// SendMessageTimeoutA, SendMessageA or SendMessageW was called.
void SendCalled(const testing::SendCall& call);

// The event log's functions were called: a source registered (null
// source on a failure, with its error), an entry reported (or refused with
// the error), a source deregistered.
void EventSourceRegistered(const std::optional<std::string>& server,
                           const std::optional<std::string>& name, HANDLE source, DWORD error);
void EventReported(const testing::ReportedEvent& event, DWORD error);
void EventSourceDeregistered(HANDLE source, DWORD error);

}  // namespace standin::support

#endif
