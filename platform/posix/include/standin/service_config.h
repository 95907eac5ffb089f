// The service configuration beyond the registration (advapi32's
// ChangeServiceConfig2A): description, failure actions and their flag, and
// the pre-shutdown time-out.
#ifndef LAUNCHSVC_STANDIN_SERVICE_CONFIG_H
#define LAUNCHSVC_STANDIN_SERVICE_CONFIG_H

#include "standin/service.h"
#include "standin/types.h"

// Extends a service's configuration through one call, ChangeServiceConfig2A, whose dwInfoLevel
// says how the untyped lpInfo is read. The compiler can't check that pairing: level 2 must come
// with a SERVICE_FAILURE_ACTIONSA, level 7 with a SERVICE_PRESHUTDOWN_INFO.
#define SERVICE_START 0x00000010

#define SERVICE_CONFIG_DESCRIPTION 1
#define SERVICE_CONFIG_FAILURE_ACTIONS 2
#define SERVICE_CONFIG_FAILURE_ACTIONS_FLAG 4
#define SERVICE_CONFIG_PRESHUTDOWN_INFO 7

struct SERVICE_DESCRIPTIONA {
  LPSTR lpDescription;
};

enum SC_ACTION_TYPE {
  SC_ACTION_NONE = 0,
  SC_ACTION_RESTART = 1,
  SC_ACTION_REBOOT = 2,
  SC_ACTION_RUN_COMMAND = 3
};

struct SC_ACTION {
  SC_ACTION_TYPE Type;
  DWORD Delay;  // milliseconds
};

struct SERVICE_FAILURE_ACTIONSA {
  DWORD dwResetPeriod;  // seconds
  LPSTR lpRebootMsg;
  LPSTR lpCommand;
  // Number of elements in the array at lpsaActions, which carries no end marker of its own.
  DWORD cActions;
  SC_ACTION* lpsaActions;
};

struct SERVICE_FAILURE_ACTIONS_FLAG {
  BOOL fFailureActionsOnNonCrashFailures;
};

struct SERVICE_PRESHUTDOWN_INFO {
  DWORD dwPreshutdownTimeout;  // milliseconds
};

extern "C" {
BOOL WINAPI ChangeServiceConfig2A(SC_HANDLE hService, DWORD dwInfoLevel, LPVOID lpInfo);
}

#endif
