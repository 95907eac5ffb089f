// The service as log lines name it: the display name in double quotes, then
// the service name in parentheses.
#ifndef LAUNCHSVC_SERVICE_SERVICENAMES_H
#define LAUNCHSVC_SERVICE_SERVICENAMES_H

#include "javahost/HostSettings.h"
#include "service/OrbentService.h"

// The description -i registers with the service, as the control manager
// shows it.
inline constexpr const char* kServiceDescription =
    "Runs the Talvik Viewer's launch service, a Java application.";

// Appends thePrefix + "\"" + display name + "\" (" + service name to the
// open line; the caller appends what follows and ends the line.
inline Logger& AppendServiceNames(Logger& theLog, const char* thePrefix,
                                  const OrbentService& theRecord) {
  return AppendServiceNames(theLog, thePrefix, theRecord.GetDisplayName(),
                            theRecord.GetServiceName());
}

#endif
