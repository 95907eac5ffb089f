// How long the parts of a stop may take; where each one applies is told
// beside the threads in JavaHost.h.
#ifndef LAUNCHSVC_JAVAHOST_STOPTIMES_H
#define LAUNCHSVC_JAVAHOST_STOPTIMES_H

#include <windows.h>

// The wait hint of SERVICE_STOP_PENDING: the control manager expects the
// stop to have ended by then.
inline constexpr DWORD kStopWaitHintMs = 90000;

// How long the application has to end after a stop control came; equal to
// the wait hint, so the stop always ends within the time it was promised.
inline constexpr DWORD kStopDeadlineMs = kStopWaitHintMs;

// How long a stop (SERVICE_CONTROL_STOP or Ctrl-C) waits for the main class
// before it calls cleanup().
inline constexpr DWORD kStopWaitForClassMs = 20000;

// The pre-shutdown time-out -i sets: at system shutdown the control manager
// waits this long for the service to stop before it goes on. It covers the
// longest stop, the stop deadline (the class wait is part of it), with room
// to spare for the closing reports.
inline constexpr DWORD kPreShutdownMarginMs = 10000;
inline constexpr DWORD kPreShutdownTimeoutMs =
    kStopWaitForClassMs + kStopDeadlineMs + kPreShutdownMarginMs;

#endif
