// The running executable's own path, from which the installation's paths
// are derived.
#ifndef LAUNCHSVC_JAVAHOST_EXECUTABLEPATH_H
#define LAUNCHSVC_JAVAHOST_EXECUTABLEPATH_H

#include <windows.h>

#include <string>

// The full path of the running executable, however long; empty when the
// system cannot give it (GetLastError then tells why).
std::string GetExecutablePath();

#endif
