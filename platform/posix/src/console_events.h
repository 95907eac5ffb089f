// Console control events inside the stand-in: the handler chain that
// SetConsoleCtrlHandler keeps, and the signals that raise events.
#ifndef LAUNCHSVC_STANDIN_CONSOLE_EVENTS_H
#define LAUNCHSVC_STANDIN_CONSOLE_EVENTS_H

#include <windows.h>

#include <vector>

namespace standin {

// Runs the registered handlers for one event on the calling thread, last
// registered first, until one returns TRUE. Returns whether one did.
BOOL RunConsoleHandlers(DWORD event);

// The registered handlers, last registered first.
std::vector<PHANDLER_ROUTINE> HandlersLastFirst();

// No handlers and Ctrl-C not ignored, as a process starts.
void ClearConsoleHandlers();

// Whether SetConsoleCtrlHandler(NULL, TRUE) asked to ignore Ctrl-C.
bool CtrlCIgnored();

// From the first call on, INT, QUIT, HUP and TERM arrive as console events;
// one no handler takes goes on to the signal's earlier handler, if any.
// Returns false when the machinery could not be started; a later call
// tries again.
bool InstallConsoleSignals();

// Waits until every signal received so far has had its event run to the
// end; false when that took longer than the time given.
bool WaitForSignalEventsRun(DWORD milliseconds);

// Whether the signal handlers' self-pipe exists with a non-blocking write end.
bool SignalPipeNonBlocking();

}  // namespace standin

#endif
