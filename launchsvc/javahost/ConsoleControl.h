// The console control handler of the Java host.
#ifndef LAUNCHSVC_JAVAHOST_CONSOLECONTROL_H
#define LAUNCHSVC_JAVAHOST_CONSOLECONTROL_H

#include <windows.h>

// Ctrl-C asks the Java application to stop, Ctrl-Break prints its process
// information, a logoff is ignored; close and shutdown go on to the
// system's default handling, which ends the process.
BOOL WINAPI ConsoleCtrlHandler(DWORD theCtrlType);

#endif
