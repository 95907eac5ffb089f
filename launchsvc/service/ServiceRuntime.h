// The service's run time under the service control manager.
#ifndef LAUNCHSVC_SERVICE_SERVICERUNTIME_H
#define LAUNCHSVC_SERVICE_SERVICERUNTIME_H

#include <windows.h>

#include "service/ServiceExitCodes.h"

// Connects the process to the service control manager and runs the service
// until it stops. 1 when the dispatcher ran, 0 when it could not connect.
int RunDispatcher();

// The service's main function, run by the dispatcher on a thread of its
// own: sets the log level from the start parameters and runs the service.
void WINAPI ServiceMain(DWORD theArgc, LPSTR* theArgv);

// Stop and interrogate requests of the control manager, on the dispatcher's
// thread.
void WINAPI ServiceControlHandler(DWORD theControlCode);

#endif
