// Console control events inside the stand-in: the handler chain that
// SetConsoleCtrlHandler keeps, and the signals that raise events.
#ifndef LAUNCHSVC_STANDIN_CONSOLE_EVENTS_H
#define LAUNCHSVC_STANDIN_CONSOLE_EVENTS_H

#include <windows.h>

namespace standin {

// Runs the registered handlers for one event on the calling thread, last
// registered first, until one returns TRUE. Returns whether one did.
BOOL RunConsoleHandlers(DWORD event);

// Whether SetConsoleCtrlHandler(NULL, TRUE) asked to ignore Ctrl-C.
bool CtrlCIgnored();

// From the first call on, INT, QUIT, HUP and TERM arrive as console events;
// one no handler takes goes on to the signal's earlier handler, if any.
// Returns false when the machinery could not be started; a later call
// tries again.
bool InstallConsoleSignals();

}  // namespace standin

#endif
