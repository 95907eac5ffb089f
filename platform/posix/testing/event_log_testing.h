// Test API of the stand-in's event log: the entries the product reported
// and the sources it registered, as the Application log would hold them.
// Product code never includes this header.
//
// RegisterEventSourceA, ReportEventA and DeregisterEventSource are scripted
// to fail like the manager's functions (FailServiceManagerFunction, or
// "fail=FUNCTION:CODE" in STANDIN_SCM_SCRIPT). A whole-process run writes
// them to the manager's record file (STANDIN_SCM_RECORD):
//   call RegisterEventSourceA server=S source=NAME -> ok handle=H | -> error=E
//   event handle=H source=NAME type=T category=C id=I strings=N string=S1 ...
//   call ReportEventA handle=H id=I -> error=E      (a report refused)
//   call DeregisterEventSource handle=H -> ok | -> error=E
// with texts escaped as the record escapes them and numbers in decimal.
#ifndef LAUNCHSVC_STANDIN_EVENT_LOG_TESTING_H
#define LAUNCHSVC_STANDIN_EVENT_LOG_TESTING_H

#include <windows.h>

#include <cstddef>
#include <vector>

#include "event_log_types.h"

namespace standin::testing {

// One entry ReportEventA took (event_log_types.h).
using eventlog::ReportedEvent;

// The entries reported since the last ClearEventLog (or reset of the
// manager), in order.
std::vector<ReportedEvent> ReportedEvents();
// Sources RegisterEventSourceA gave out and DeregisterEventSource has not
// taken back, since the last clear.
std::size_t OpenEventSources();
void ClearEventLog();

}  // namespace standin::testing

#endif
