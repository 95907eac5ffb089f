// The console control handler of the Java host.
#ifndef LAUNCHSVC_JAVAHOST_CONSOLECONTROL_H
#define LAUNCHSVC_JAVAHOST_CONSOLECONTROL_H

#include <windows.h>

// Ctrl-C asks the Java application to stop through cleanup() (once the
// application thread has looked up its class); when there is no cleanup()
// to call, or it throws, the console is told and Ctrl-C goes on to the
// handlers before this one, as close and shutdown always do: the system's
// default handling ends the process. Ctrl-Break prints the application's
// process information; a logoff is ignored. An event that comes once the
// host's owner has withdrawn its leases does nothing (HostLease.h).
BOOL WINAPI ConsoleCtrlHandler(DWORD theCtrlType);

#endif
