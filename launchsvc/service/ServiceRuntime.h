// The service's run time under the service control manager.
#ifndef LAUNCHSVC_SERVICE_SERVICERUNTIME_H
#define LAUNCHSVC_SERVICE_SERVICERUNTIME_H

#include <windows.h>

#include "javahost/ServiceExitCodes.h"

// Connects the process to the service control manager and runs the service
// until it stops. 1 when the dispatcher ran, 0 when it could not connect.
int RunDispatcher();

// The service's main function, run by the dispatcher on a thread of its
// own: sets the log level from the start parameters and runs the service.
void WINAPI ServiceMain(DWORD theArgc, LPSTR* theArgv);

// The user control that asks a running service for its application's
// process information (`sc control <name> 128`), written to the log.
inline constexpr DWORD kControlProcessInfo = 128;

// The control manager's requests, on the dispatcher's thread: stop (also
// at shutdown: SERVICE_CONTROL_SHUTDOWN and SERVICE_CONTROL_PRESHUTDOWN),
// interrogate and kControlProcessInfo; others are only traced. Always
// NO_ERROR.
DWORD WINAPI ServiceControlHandler(DWORD theControlCode, DWORD theEventType, LPVOID theEventData,
                                   LPVOID theContext);

#endif
