// The Java application's process information written to the service's log,
// as a user control asks for it.
#ifndef LAUNCHSVC_SERVICE_PROCESSINFOLOG_H
#define LAUNCHSVC_SERVICE_PROCESSINFOLOG_H

class OrbentService;

// Asks proc_info() of the Java main class on the calling thread and writes
// its text at INFO, one log line per line of it; when there is no text,
// one line that says why (ERROR when proc_info() threw).
void LogProcessInfo(OrbentService& theRecord);

#endif
