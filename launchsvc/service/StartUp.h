// The platform queries of start-up: the executable's path, the log root,
// and the DLL directory of the private Java runtime.
#ifndef LAUNCHSVC_SERVICE_STARTUP_H
#define LAUNCHSVC_SERVICE_STARTUP_H

#include <windows.h>

#include <string>

// GetExecutablePath, which the JVM paths check reads too.
#include "javahost/ExecutablePath.h"

// The account's LocalAppDataLow folder in the thread's ANSI code page; false
// when the known folder is not available.
bool GetLogRoot(std::string& theRoot);

// Creates the log folder and, where it is missing, the ORBENT folder above it.
void CreateLogFolder(const std::string& theOrbentFolder, const std::string& theLogFolder);

// Points the DLL search at theJvmLibraryDirectory, the installation's
// private Java runtime (InstallationPaths::jvmLibraryDirectory); only the
// first call of the process does so.
void SetJvmDllDirectory(const std::string& theJvmLibraryDirectory);

#endif
