// The stand-in's event log as a value: one entry ReportEventA took. The
// event log's file hands it to the test support; the test API
// (event_log_testing.h) hands the same type to tests.
#ifndef LAUNCHSVC_STANDIN_EVENT_LOG_TYPES_H
#define LAUNCHSVC_STANDIN_EVENT_LOG_TYPES_H

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace standin::eventlog {

// A null insertion string is std::nullopt.
struct ReportedEvent {
  HANDLE handle = nullptr;
  std::string source;
  WORD type = 0;
  WORD category = 0;
  DWORD id = 0;
  std::vector<std::optional<std::string>> strings;
  DWORD dataSize = 0;
};

}  // namespace standin::eventlog

#endif
