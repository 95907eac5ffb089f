// What -i sets beyond the registration: the description, the pre-shutdown
// time-out, the failure actions and their flag, and the event source.
#ifndef LAUNCHSVC_SERVICE_SERVICESETTINGS_H
#define LAUNCHSVC_SERVICE_SERVICESETTINGS_H

#include <windows.h>

#include <string>

#include "log/Logger.h"
#include "service/OrbentService.h"

// Sets each of the service's further settings through theService, a handle
// with SERVICE_CHANGE_CONFIG and SERVICE_START access (the restart actions
// need the latter). A setting the manager refuses is a WARN line: the
// registration stands without it.
void ApplyServiceSettings(Logger& theLog, SC_HANDLE theService, const OrbentService& theRecord);

// Registers the event source named after the service, with theModulePath
// (this program's full path) as its message file; a failure is a WARN line.
void RegisterServiceEventSource(Logger& theLog, const OrbentService& theRecord,
                                const std::string& theModulePath);

// Removes the event source's key; a key that is not there is nothing to
// remove, any other failure a WARN line.
void RemoveServiceEventSource(Logger& theLog, const OrbentService& theRecord);

#endif
