/*
 * Registers an event source, reports entries through it and logs failed calls at DEBUG level. The
 * handle from the constructor decides everything later: when it is null, Report and the destructor
 * make no system call.
 */
#include "log/EventLog.h"

#include "log/LogHelpers.h"

namespace {

// A DEBUG line naming the failed call and the system's text for its error.
void DebugFailure(Logger* theLog, const char* theFailedCall, DWORD theError) {
  if (theLog == nullptr) return;
  SystemErrorText text(theError);
  theLog->BeginLine(LOG_DEBUG)
      .Append("Failed to report an event to the event log. ")
      .Append(theFailedCall)
      .Append(text.c_str())
      .EndLine(LOG_DEBUG);
}

}  // namespace

EventSource::EventSource(const char* theSourceName, Logger* theLog)
    : itsHandle(RegisterEventSourceA(nullptr, theSourceName)), itsLog(theLog) {
  // GetLastError is read as an argument, before any logging can change the code.
  if (itsHandle == nullptr) DebugFailure(itsLog, "RegisterEventSource() failed: ", GetLastError());
}

EventSource::~EventSource() {
  if (itsHandle != nullptr) DeregisterEventSource(itsHandle);
}

bool EventSource::Report(WORD theType, DWORD theEventId,
                         const std::vector<std::string>& theStrings) {
  // The failed registration was already logged, so refused reports add no further lines.
  if (itsHandle == nullptr) return false;
  std::vector<LPCSTR> strings;
  strings.reserve(theStrings.size());
  // These pointers borrow from theStrings, which outlives the call below.
  for (const std::string& text : theStrings) strings.push_back(text.c_str());
  BOOL reported =
      ReportEventA(itsHandle, theType, 0, theEventId, nullptr, static_cast<WORD>(strings.size()), 0,
                   strings.empty() ? nullptr : strings.data(), nullptr);
  if (reported == 0) DebugFailure(itsLog, "ReportEvent() failed: ", GetLastError());
  return reported != 0;
}
