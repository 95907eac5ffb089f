// Where the emulation hands over to the test support (testing/src): what it
// tells that side of the calls it takes, and the answers tests put in
// place of the system's. Internal to the library.
#ifndef LAUNCHSVC_STANDIN_SUPPORT_HOOKS_H
#define LAUNCHSVC_STANDIN_SUPPORT_HOOKS_H

#include <windows.h>

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>

#include "event_log_types.h"
#include "send_call.h"
#include "service_manager_types.h"

namespace standin::support {

// Sleep was called with this time; returns the time the sleep is to last
// (tests may shorten it).
DWORD SleepCalled(DWORD milliseconds);

// WaitForSingleObject is to wait this long (not INFINITE); returns the time
// the wait may last at most (tests may shorten it).
DWORD TimedWaitCalled(DWORD milliseconds);

// CreateThread started a thread: the stack size it was asked for and the
// one the thread reserves.
void ThreadStarted(SIZE_T requestedStack, std::size_t reservedStack);

// GetModuleFileNameA/W for the running executable: a path tests put in
// place of its own, or an error the call is to fail with.
struct ModulePathAnswer {
  std::optional<std::string> path;
  DWORD error = ERROR_SUCCESS;
};
ModulePathAnswer ScriptedModulePath();

// GetACP and the conversions of CP_ACP: a code page tests put in place of
// the locale's.
std::optional<UINT> ScriptedAnsiCodePage();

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
void SendCalled(const windows::SendCall& call);

// The event log's functions were called: a source registered (null
// source on a failure, with its error), an entry reported (or refused with
// the error), a source deregistered.
void EventSourceRegistered(const std::optional<std::string>& server,
                           const std::optional<std::string>& name, HANDLE source, DWORD error);
void EventReported(const eventlog::ReportedEvent& event, DWORD error);
void EventSourceDeregistered(HANDLE source, DWORD error);

}  // namespace standin::support

namespace standin::scm {

// ---- the control manager's environment (testing/src/service_manager_script.cpp)

// Reads STANDIN_SCM_SCRIPT, STANDIN_SCM_RECORD and STANDIN_SCM_DATABASE the
// first time any manager function runs; a script it cannot read ends the
// process with a message. Every entry point calls it first.
void ReadEnvironmentOnce();

// ---- its record file and call log (testing/src/service_manager_calls.cpp)

// Appends one line to the record file, when there is one.
void Record(const std::string& line);
// A text as the record writes it: bytes outside printable ASCII, blanks,
// '\\', '<' and '>' as \xNN; a null text as <null>.
std::string RecordText(const std::optional<std::string>& text);
// A number and a handle as the record writes them (0x...).
std::string HexNumber(DWORD value);
std::string HandleText(const void* handle);

// Adds the call to the log and writes its record line with the named
// fields ("machine", "database", "manager", "service", "handle", "name", "display",
// "access", "type", "start", "error-control", "image", "group", "tag",
// "dependencies", "account", "password", "control", "level"; "info" writes
// ServiceManagerCall::info as it is).
void LogCall(const ServiceManagerCall& call, std::initializer_list<const char*> fields);

// ---- its answers scripted by tests (testing/src/service_manager_answers.cpp)

// Counts one call of the function; the error it must fail with, or 0.
DWORD ScriptedFailure(const std::string& function);
// The status ControlService is scripted to report, if any.
std::optional<ScriptedStatus> ScriptedControlReport();
// The next scripted query answer: a status, an error, or nothing scripted.
struct QueryAnswer {
  bool scripted = false;
  ScriptedStatus status;
  DWORD error = ERROR_SUCCESS;
};
QueryAnswer NextScriptedQuery();

}  // namespace standin::scm

#endif
