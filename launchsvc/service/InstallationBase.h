// The base every path of an installation hangs off: the running
// executable's own path, read once at start-up (ReadInstallationBase in
// StartUp.h) in both forms the system gives it, and handed down from there.
#ifndef LAUNCHSVC_SERVICE_INSTALLATIONBASE_H
#define LAUNCHSVC_SERVICE_INSTALLATIONBASE_H

#include <windows.h>

#include <string>

#include "javahost/WideText.h"

struct InstallationBase {
  // As the ANSI functions give it; empty when the system could not give it.
  std::string executablePath;
  // As the wide functions give it; empty when not known.
  WideText executablePathWide;
  // Why executablePath is empty: the system's code for the failed read.
  DWORD executablePathError = ERROR_SUCCESS;
};

#endif
