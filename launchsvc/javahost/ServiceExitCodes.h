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
// The Java virtual machine could not be created (library missing or
// unusable, or JNI_CreateJavaVM failed).
inline constexpr DWORD kExitJvmNotCreated = 1;
// The main class could not be found, loaded or initialised.
inline constexpr DWORD kExitMainClassNotFound = 2;
// The main class has no static main(String[]).
inline constexpr DWORD kExitMainMethodNotFound = 3;
// The application thread could not be created or attached to the JVM.
inline constexpr DWORD kExitAppThreadFailed = 4;
// main(String[]) ended with an uncaught exception.
inline constexpr DWORD kExitUncaughtException = 5;
// The application had not ended within the stop's wait hint after cleanup().
// Only a stop starts that wait, so the run reports exit code 0 and this is
// the ID of its event alone.
inline constexpr DWORD kExitStopDeadlinePassed = 6;
// The installation's path cannot be handed to the JVM as it stands (a
// character the ANSI code page cannot hold, or the class-path separator).
inline constexpr DWORD kExitInstallationPathUnusable = 7;

#endif
