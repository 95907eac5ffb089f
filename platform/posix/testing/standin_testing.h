// Test API of the POSIX stand-in: lets a test script what the platform
// answers and read back what the product asked of it. Product code never
// includes this header.
#ifndef LAUNCHSVC_STANDIN_TESTING_H
#define LAUNCHSVC_STANDIN_TESTING_H

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "standin_windows_testing.h"

namespace standin::testing {

// GetModuleFileNameA: report this path instead of the running executable's;
// std::nullopt restores the real one. FailModuleFileName makes the call
// fail with the given code.
void OverrideModuleFileName(std::optional<std::string> path);
void FailModuleFileName(DWORD error);

// GetACP, CP_ACP and CP_THREAD_ACP, and the wide form of host names: this
// code page (20127, 28591, 28605 or 65001) instead of the locale's;
// std::nullopt restores the locale's.
void OverrideAnsiCodePage(std::optional<UINT> codePage);

// SHGetKnownFolderPath(FOLDERID_LocalAppDataLow): the root it reports, or a
// failure result. ResetKnownFolders restores the default under $HOME.
void SetLocalAppDataLow(const std::string& root);
void FailKnownFolder(HRESULT result);
void ResetKnownFolders();
std::string DefaultLocalAppDataLow();

// SetDllDirectoryA: the directory last set, empty when none.
std::string DllDirectory();

// SetServiceStatus: every report in order with the result it got, and the
// result the next ones get. The service control manager's own test API is
// in service_manager_testing.h.
struct ServiceStatusReport {
  SERVICE_STATUS_HANDLE handle;
  SERVICE_STATUS status;
  BOOL result = TRUE;
  DWORD error = ERROR_SUCCESS;  // the last error of a refused report
};
std::vector<ServiceStatusReport> ServiceStatusReports();
void ClearServiceStatusReports();
void SetServiceStatusResult(BOOL result, DWORD error);

// Console control events: delivers one event to the registered handler
// chain as a signal would (a new thread per event, last registered first),
// and waits until the chain has run. Returns TRUE when a handler handled
// it. Unlike a signal's event, an unhandled one goes on neither to the
// signal's earlier handler nor to its default action here (that would end
// the test); FALSE reports it instead.
BOOL DeliverConsoleEvent(DWORD event);
// Whether the process has a console (AllocConsole succeeds only without one).
void SetHasConsole(bool hasConsole);
// The handlers currently registered, last registered first.
std::vector<PHANDLER_ROUTINE> ConsoleCtrlHandlers();
// No handlers, Ctrl-C not ignored, a console: the state a process starts
// with. Signals already taken stay taken.
void ResetConsole();
// Waits until every signal received so far has had its event run to the
// end (handler chain, then the earlier handler or the default action).
// False when that took longer than the time given.
bool WaitForConsoleEventsIdle(DWORD milliseconds);
// Whether the signal handlers' self-pipe exists and its write end is
// non-blocking (false before the first SetConsoleCtrlHandler call).
bool ConsoleSignalPipeNonBlocking();

// Threads made by CreateThread: the stack size the last one was given.
std::size_t LastThreadStackSize();
// The exit code of a thread whose routine has returned; std::nullopt while
// it runs or when the handle is no open thread handle.
std::optional<DWORD> ThreadExitCode(HANDLE thread);
// How many handles of threads are open: those CreateThread returned and no
// CloseHandle has closed yet.
std::size_t OpenThreadHandles();

}  // namespace standin::testing

#include "service_manager_testing.h"

#endif
