// The platform queries of start-up: the executable's path, the log root,
// and the DLL directory of the private Java runtime.
#ifndef LAUNCHSVC_SERVICE_STARTUP_H
#define LAUNCHSVC_SERVICE_STARTUP_H

#include <windows.h>

#include <string>

#include "javahost/WideText.h"
#include "service/InstallationBase.h"

// The full path of the running executable, however long; empty when the
// system cannot give it (GetLastError then tells why).
std::string GetExecutablePath();

// The same path as the wide functions give it; empty when the system
// cannot give it.
WideText GetExecutablePathWide();

// The executable's path in both forms, each read once: main reads it so
// at start-up and hands the value down; nothing reads the path again.
InstallationBase ReadInstallationBase();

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
