// What the Java host is started with, and the service's names as its log
// lines show them.
#ifndef LAUNCHSVC_JAVAHOST_HOSTSETTINGS_H
#define LAUNCHSVC_JAVAHOST_HOSTSETTINGS_H

#include <string>

#include "javahost/WideText.h"
#include "log/Logger.h"

// Texts the caller owns for the length of the run; the host reads them and
// keeps no copies.
struct HostSettings {
  // The executable's path in its two forms, as start-up read them; the
  // paths handed to the JVM are checked against them.
  const std::string* executablePath = nullptr;
  const WideText* executablePathWide = nullptr;
  const char* serviceName = nullptr;
  const char* displayName = nullptr;
  // The main class, as FindClass takes it ("com/talvik/service/ServiceShell").
  const char* className = nullptr;
  // The JVM's class-path option, "-Djava.class.path=...".
  const char* classPath = nullptr;
  // The properties path, main's only argument, in the ANSI code page ...
  const char* propertyFileName = nullptr;
  // ... and as it was typed, where the command line gave it whole in UTF-16.
  const WideText* propertyFileNameWide = nullptr;
  // The folder of the private runtime's JVM library.
  const char* jvmLibraryDirectory = nullptr;
};

// Appends thePrefix + "\"" + theDisplayName + "\" (" + theServiceName to the
// open line; the caller appends what follows and ends the line.
inline Logger& AppendServiceNames(Logger& theLog, const char* thePrefix, const char* theDisplayName,
                                  const char* theServiceName) {
  return theLog.Append(thePrefix)
      .Append("\"")
      .Append(theDisplayName)
      .Append("\" (")
      .Append(theServiceName);
}

#endif
