// The failures that end the service, reported to the Application event log
// as well as to the log file: one error entry each, under the event source
// named after the service, with the message of service/EventMessages.mc for
// its cause. An administrator looks there first; the service's standard
// error goes nowhere.
#ifndef LAUNCHSVC_SERVICE_FAILUREEVENTS_H
#define LAUNCHSVC_SERVICE_FAILUREEVENTS_H

#include <windows.h>

#include <string>

class OrbentService;

// The message of a failure that stops the service with theExitCode
// (ServiceExitCodes.h); 0 for a code that has none.
DWORD FailureEventId(DWORD theExitCode);

// Reports the entry of the failure with service-specific exit code
// theExitCode; theCauseLine is the log's ERROR line of its cause, as the
// message's third insertion string (after the display and service names).
// Nothing for a code without a message. Never fails the caller.
void ReportFailureEvent(const OrbentService& theRecord, DWORD theExitCode,
                        const std::string& theCauseLine);

// The same for a service whose control handler could not be registered.
void ReportControlHandlerFailureEvent(const OrbentService& theRecord,
                                      const std::string& theCauseLine);

#endif
