// The service-specific exit codes a failed run reports with SERVICE_STOPPED
// (dwWin32ExitCode ERROR_SERVICE_SPECIFIC_ERROR, 1066). Each cause has its
// own, so an administrator reading `sc query` knows what failed; a console
// run that fails for any of them exits with 1. A run that a stop control came
// before reports exit code 0 whatever its cause; the code still names the
// cause's event.
#ifndef LAUNCHSVC_JAVAHOST_SERVICEEXITCODES_H
#define LAUNCHSVC_JAVAHOST_SERVICEEXITCODES_H

#include <windows.h>

// No failure: the run ended normally or through a requested stop.
inline constexpr DWORD kExitNone = 0;
// The failure causes' codes (kExitJvmNotCreated and the others), each
// defined once in service/EventMessages.mc beside the message of its event
// and written into the build tree by cmake/FailureCauses.cmake.
#include "failures/FailureExitCodes.h"

#endif
