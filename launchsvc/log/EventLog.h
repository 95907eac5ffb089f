// Entries of the Application event log, reported under an event source.
#ifndef LAUNCHSVC_LOG_EVENTLOG_H
#define LAUNCHSVC_LOG_EVENTLOG_H

#include <windows.h>

#include <string>
#include <vector>

class Logger;

// An event source registered for the object's lifetime (RegisterEventSourceA
// on the local machine, DeregisterEventSource at the end). Reporting is best
// effort and waits for nothing: a source that cannot be registered, or a
// report the system refuses, costs one DEBUG line in the log and nothing
// else.
class EventSource {
 public:
  EventSource(const char* theSourceName, Logger* theLog);
  ~EventSource();

  EventSource(const EventSource&) = delete;
  EventSource& operator=(const EventSource&) = delete;

  // Reports an entry of theType (EVENTLOG_ERROR_TYPE, ...) with the message
  // theEventId of the source's message file and its insertion strings (%1
  // is the first). Whether the system took it.
  bool Report(WORD theType, DWORD theEventId, const std::vector<std::string>& theStrings);

 private:
  HANDLE itsHandle;
  Logger* itsLog;
};

#endif
