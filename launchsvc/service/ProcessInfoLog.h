// The Java application's process information written to the service's log,
// as a user control asks for it.
#ifndef LAUNCHSVC_SERVICE_PROCESSINFOLOG_H
#define LAUNCHSVC_SERVICE_PROCESSINFOLOG_H

#include <string>
#include <vector>

class OrbentService;

// The lines of a text: split at each line feed, a carriage return before it
// dropped; a line feed at the end ends the last line and starts none.
std::vector<std::string> TextLines(const std::string& theText);

// Asks proc_info() of the Java main class on the calling thread and writes
// its text at INFO, one log line per line of it; when there is no text,
// one line that says why (ERROR when proc_info() threw).
void LogProcessInfo(OrbentService& theRecord);

#endif
