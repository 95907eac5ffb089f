// How long the parts of a stop may take: the wait hint the service reports
// with SERVICE_STOP_PENDING, how long a stop waits for the Java class, and
// how long the application has to end once cleanup() was called.
#ifndef LAUNCHSVC_SERVICE_STOPTIMES_H
#define LAUNCHSVC_SERVICE_STOPTIMES_H

#include <windows.h>

// The wait hint of SERVICE_STOP_PENDING: the control manager expects the
// stop to have ended by then.
inline constexpr DWORD kStopWaitHintMs = 90000;

// A service whose application has not ended this long after a stop called
// cleanup() ends its process itself, so the stop the control manager waits
// for always ends within the time it was promised.
inline constexpr DWORD kStopDeadlineMs = kStopWaitHintMs;

// How long a stop request (SERVICE_CONTROL_STOP or Ctrl-C) waits for the
// application thread to look up its main class before it calls cleanup().
inline constexpr DWORD kStopWaitForClassMs = 20000;

#endif
