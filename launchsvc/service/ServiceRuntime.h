// The service's run time under the service control manager.
#ifndef LAUNCHSVC_SERVICE_SERVICERUNTIME_H
#define LAUNCHSVC_SERVICE_SERVICERUNTIME_H

// Connects the process to the service control manager and runs the service
// until it stops. 1 when the dispatcher ran, 0 when it could not connect.
int RunDispatcher();

#endif
